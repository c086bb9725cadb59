#pragma once

#include <string>
#include <string_view>
#include <vector>

// One entry per reader of outside input. The libFuzzer programs and the regression test of the
// normal build run the same entries, so an input that once failed keeps being tried by every
// build. An entry aborts with a message when a reader breaks one of its promises (a file we
// wrote that does not read back the same); sanitizers catch the rest.
namespace kestrova::fuzz {

struct FuzzEntry {
    const char* Name;  // the program is fuzz_<Name>; seeds and regressions are found by it
    // `scratch` is an existing, empty directory the entry may write files into.
    void (*Run)(std::string_view data, const std::string& scratch);
};

const std::vector<FuzzEntry>& FuzzEntries();

// The entry of that name, or null.
const FuzzEntry* FindFuzzEntry(std::string_view name);

}  // namespace kestrova::fuzz
