#pragma once

#include <optional>
#include <string>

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

}  // namespace kestrova::test
