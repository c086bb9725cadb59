// A libFuzzer program for one entry of fuzz_entries.cpp, chosen when it is built.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_entries.h"

namespace {

const kestrova::fuzz::FuzzEntry* entry = nullptr;
std::string scratch;

// The round trips write files on every run: on a memory file system that costs no disk sync.
std::filesystem::path ScratchParent() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

void RemoveScratch() {
    std::error_code error;
    std::filesystem::remove_all(scratch, error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    entry = kestrova::fuzz::FindFuzzEntry(KESTROVA_FUZZ_ENTRY);
    std::string pattern = (ScratchParent() / "kestrova-fuzz-XXXXXX").string();
    if (entry == nullptr || ::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "fuzz_%s: cannot start\n", KESTROVA_FUZZ_ENTRY);
        std::exit(1);
    }
    scratch = pattern + "/";
    std::atexit(RemoveScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    entry->Run(std::string_view(reinterpret_cast<const char*>(data), size), scratch);
    return 0;
}
