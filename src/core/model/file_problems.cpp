#include "core/model/file_problems.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <unordered_set>

#include "core/model/file_utils.h"
#include "core/model/store_file_names.h"
#include "core/model/time_format.h"
#include "core/model/utf8.h"

namespace kestrova {
namespace {

// A program nobody asks (a test, a fuzzer) keeps only the first ones.
constexpr std::size_t kMaxProblems = 1000;

struct ProblemLog {
    std::mutex Mutex;
    std::vector<FileProblem> Problems;
    // Damaged files that are still in place: nothing may be written over them.
    std::unordered_set<std::string> Pinned;
};

ProblemLog& Log() {
    static ProblemLog log;
    return log;
}

void Add(ProblemLog& log, FileProblem problem) {
    if (log.Problems.size() < kMaxProblems) {
        log.Problems.push_back(std::move(problem));
    }
}

// Renames the file aside; the name carries the time, so that the user finds the right one. A
// name near the file system's limit is cut to make room for the ending.
std::optional<std::string> MoveAside(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string ending = ".damaged-" + FormatLocalTime(std::time(nullptr), "%Y%m%d-%H%M%S");
    constexpr std::size_t kRoomForNumber = 3;
    const std::size_t room = kMaxFileNameBytes - ending.size() - kRoomForNumber;
    const std::string stem = path.substr(0, nameStart) +
                             Utf8TruncateBytes(std::string_view(path).substr(nameStart), room) +
                             ending;
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string target = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        if (FileExists(target)) {
            continue;
        }
        if (std::rename(path.c_str(), target.c_str()) != 0) {
            return std::nullopt;
        }
        return target;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> KeepDamagedFile(const std::string& path) {
    ProblemLog& log = Log();
    std::lock_guard<std::mutex> lock(log.Mutex);
    std::optional<std::string> keptAs = MoveAside(path);
    if (keptAs) {
        log.Pinned.erase(path);
    } else {
        log.Pinned.insert(path);
    }
    Add(log, {FileProblem::Kind::Damaged, path, keptAs.value_or(std::string())});
    return keptAs;
}

bool MayReplaceFile(const std::string& path) {
    ProblemLog& log = Log();
    std::lock_guard<std::mutex> lock(log.Mutex);
    if (log.Pinned.empty() || log.Pinned.count(path) == 0) {
        return true;
    }
    const std::optional<std::string> keptAs = MoveAside(path);
    if (!keptAs) {
        return false;
    }
    log.Pinned.erase(path);
    Add(log, {FileProblem::Kind::Damaged, path, *keptAs});
    return true;
}

void NoteFailedSave(const std::string& path) {
    ProblemLog& log = Log();
    std::lock_guard<std::mutex> lock(log.Mutex);
    Add(log, {FileProblem::Kind::SaveFailed, path, std::string()});
}

std::vector<FileProblem> TakeFileProblems() {
    ProblemLog& log = Log();
    std::lock_guard<std::mutex> lock(log.Mutex);
    std::vector<FileProblem> problems;
    problems.swap(log.Problems);
    return problems;
}

}  // namespace kestrova
