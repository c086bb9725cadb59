# Entry points for newcomers and CI. Everything installs what it needs first.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)

.PHONY: all deps configure build programs run screenshots test test-asan test-tsan upgrade-test fuzz kill-test \
	bench format clean package

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the programs, without the tests and benchmarks.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target kestrova_programs

# A Debian package (build/kestrova_<version>_<arch>.deb) for apt install ./kestrova_*.deb.
package: build
	cd $(BUILD) && cpack -G DEB

# On a machine without a display: on a virtual X server, with build/screenshot.png to look at.
run: programs
	scripts/run-kestrova $(BUILD)/kestrova $(BUILD)/screenshot.png $(ARGS)

# The pictures of the window the AppStream description shows (resources/screenshots/).
screenshots: programs
	scripts/take-screenshots $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The core and window tests under AddressSanitizer + UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_SANITIZER=address
	cmake --build build-asan -j $(JOBS) --target core_tests gui_tests
	cd build-asan && ctest --output-on-failure -j $(JOBS) -L 'unit|concurrency|gui'

# The concurrency tests under ThreadSanitizer.
test-tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_SANITIZER=thread
	cmake --build build-tsan -j $(JOBS) --target fetch_concurrency_tests app_concurrency_tests
	cd build-tsan && ctest --output-on-failure -j $(JOBS) -L concurrency

# The kill tests at length: KILL_ROUNDS kills on KILL_GROUPS groups of ten feeds (CI runs a
# short version with the other tests).
KILL_ROUNDS ?= 400
KILL_GROUPS ?= 20
kill-test: build
	cd $(BUILD) && KESTROVA_KILL_ROUNDS=$(KILL_ROUNDS) KESTROVA_KILL_GROUPS=$(KILL_GROUPS) \
		ctest --output-on-failure --verbose -L kill

# The earlier package (built from the repository's history) installed, used, upgraded to this
# one and purged. Installs and removes the system's kestrova package: root only, run on its own.
upgrade-test: build
	tests/e2e/upgrade_test.sh $(BUILD) cpack

# The libFuzzer programs (clang, ASan + UBSan), each run FUZZ_SECONDS; CI runs them briefly.
FUZZ_SECONDS ?= 60
fuzz:
	scripts/install-deps fuzz
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKESTROVA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

bench: build
	$(BUILD)/bench/store_bench
	$(BUILD)/bench/update_run_bench
	$(BUILD)/bench/merge_bench
	scripts/with-xvfb bench/startup_bench.sh $(BUILD)/kestrova
	scripts/with-xvfb $(BUILD)/bench/article_list_bench

format:
	find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format -i

clean:
	rm -rf build build-asan build-tsan build-fuzz
