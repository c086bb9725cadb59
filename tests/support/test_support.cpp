/*
 * Creates and removes the temporary directories and environment changes that tests make, reads and
 * writes whole files, and builds test inputs: corpus rows parsed from a tab-separated manifest,
 * and a language file assembled around given texts.
 */
#include "support/test_support.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace kestrova::test {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestrova-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so the pattern needs a writable, null-terminated
    // buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = std::string(buffer.data()) + "/";
}

TempDir::~TempDir() {
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, error);
}

EnvVar::EnvVar(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    // When the variable was unset, old_ stays empty, so the destructor unsets it instead of
    // setting an empty string.
    if (const char* old = std::getenv(name_.c_str())) {
        old_ = old;
    }
    if (value) {
        ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

EnvVar::~EnvVar() {
    if (old_) {
        ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

void WriteTextFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // The state is checked after writing, so both a failed open and a failed write throw.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string DataFile(const std::string& name) {
    return std::string(KESTROVA_TEST_DATA_DIR) + name;
}

std::string CorpusDirectory() {
    const std::string directory = KESTROVA_CORPUS_DIR;
    return std::filesystem::is_directory(directory) ? directory : "";
}

std::vector<CorpusDocument> ReadCorpusManifest() {
    std::vector<CorpusDocument> documents;
    std::ifstream manifest(CorpusDirectory() + "MANIFEST.tsv");
    std::string line;
    std::getline(manifest, line);  // column names
    while (std::getline(manifest, line)) {
        std::vector<std::string> columns;
        std::stringstream row(line);
        // Example: "a.xml\tx\trss20\tyes\t\t12" gives Path a.xml, Kind rss20, WellFormed true and
        // Items 12.
        for (std::string column; std::getline(row, column, '\t');) {
            columns.push_back(column);
        }
        // Rows with fewer than four columns are skipped; Items stays unknown when the sixth column
        // is missing or empty.
        if (columns.size() < 4) {
            continue;
        }
        CorpusDocument document{columns[0], columns[2], columns[3] == "yes", std::nullopt};
        if (columns.size() >= 6 && !columns[5].empty()) {
            // stoul throws when the sixth column does not begin with a number.
            document.Items = std::stoul(columns[5]);
        }
        documents.push_back(std::move(document));
    }
    return documents;
}

std::shared_ptr<LanguageFile> LanguageWithTexts(const std::string& texts) {
    std::string content =
        "language=Test\nlanguagelocal=Test\nlanguageid=0409\n\n; 5\n; 6\n; 7\n; 8\n";
    // Ten empty sections, s0 to s9, put the texts section at index 10.
    for (int section = 0; section < 10; ++section) {
        content += "[kestrova::s" + std::to_string(section) + "]\n";
    }
    content += "[kestrova::texts]\n" + texts;
    auto language = std::make_shared<LanguageFile>();
    language->Parse(content, "test.lng");
    return language;
}

}  // namespace kestrova::test
