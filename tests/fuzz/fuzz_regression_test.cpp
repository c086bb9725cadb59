// Inputs that once made a fuzz entry fail, and the seeds, run through the same entry in every
// build.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/fuzz_entries.h"
#include "support/test_support.h"

namespace kestrova::fuzz {
namespace {

struct Regression {
    std::string Entry;
    std::string Path;
};

// The whole reading path starts from the documents of the feed parser (as in scripts/run-fuzz).
std::string SeedFolder(const std::string& entry) {
    return entry == "reading" ? "feed" : entry;
}

std::vector<Regression> Regressions() {
    std::vector<Regression> found;
    for (const FuzzEntry& entry : FuzzEntries()) {
        std::error_code error;
        // The seeds as well: every entry holds on the shapes it starts from.
        for (const std::filesystem::path& folder :
             {std::filesystem::path(test::DataFile(std::string("fuzz/") + entry.Name)),
              std::filesystem::path(KESTROVA_FUZZ_SEED_DIR) / SeedFolder(entry.Name)}) {
            for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
                found.push_back({entry.Name, file.path().string()});
            }
        }
    }
    return found;
}

class FuzzRegressionTest : public testing::TestWithParam<Regression> {};

TEST_P(FuzzRegressionTest, EntryHoldsOnInput) {
    const Regression& regression = GetParam();
    SCOPED_TRACE(regression.Path);
    const FuzzEntry* entry = FindFuzzEntry(regression.Entry);
    ASSERT_NE(entry, nullptr);
    const std::string data = test::ReadTextFile(regression.Path);
    test::TempDir scratch;
    // An entry that fails aborts the program, which fails this test.
    entry->Run(data, scratch.Path());
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegressionTest, testing::ValuesIn(Regressions()));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegressionTest);

}  // namespace
}  // namespace kestrova::fuzz
