#pragma once

#include <optional>
#include <string>
#include <vector>

// What went wrong with the program's own files, gathered where it happens (deep inside a load
// or a save, on any thread) and handed to whoever tells the user: the window shows it, the
// command-line tool prints it and ends with a failure.
namespace kestrova {

struct FileProblem {
    enum class Kind {
        Damaged,     // could not be read whole; `KeptAs` holds the original (empty: still in place)
        SaveFailed,  // could not be written; the data stays in memory for the next save
    };
    Kind What = Kind::Damaged;
    std::string Path;
    std::string KeptAs;
};

// Moves a file that could not be read whole out of the way, to "<path>.damaged-<time>" (a
// number added when that is taken), so that no later save writes over what it holds, and
// records it. When it cannot be moved, saves to `path` are refused (see MayReplaceFile) until
// a later attempt moves it. Returns where it went.
std::optional<std::string> KeepDamagedFile(const std::string& path);

// False while `path` holds a damaged file that could not be moved aside; tries again first.
bool MayReplaceFile(const std::string& path);

// Records a failed save of `path`.
void NoteFailedSave(const std::string& path);

// The problems recorded since the last call, oldest first.
std::vector<FileProblem> TakeFileProblems();

}  // namespace kestrova
