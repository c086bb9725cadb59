#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/lang/language_file.h"

// RAII helpers that keep tests from sharing or leaking state.
namespace kestrova::test {

// A fresh directory under the system's temporary directory, removed with its content.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, ending in "/".
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + name; }

  private:
    std::string path_;
};

// Sets (or with nullopt unsets) an environment variable, restoring the old value afterwards.
class EnvVar {
  public:
    EnvVar(std::string name, std::optional<std::string> value);
    ~EnvVar();
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

void WriteTextFile(const std::string& path, const std::string& content);
std::string ReadTextFile(const std::string& path);

// A fixture file under tests/data/.
std::string DataFile(const std::string& name);

// The shared corpus of real-world feed documents, or "" when it is not there.
std::string CorpusDirectory();

// One row of the corpus's MANIFEST.tsv.
struct CorpusDocument {
    std::string Path;  // relative to CorpusDirectory()
    std::string Kind;  // rss091, rss20, atom10, opml, other, ...
    bool WellFormed = false;
    // Item and entry elements in any namespace and letter case; unknown for ill-formed files.
    std::optional<std::size_t> Items;
};
std::vector<CorpusDocument> ReadCorpusManifest();

// A language whose text section (the eleventh) holds `texts`, lines of "id=text".
std::shared_ptr<LanguageFile> LanguageWithTexts(const std::string& texts);

}  // namespace kestrova::test
