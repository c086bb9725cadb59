/*
 * Collects the problems the core has noted in reading or saving the program's files and tells the
 * user of them on the window's thread. A timer started in the constructor calls Check once a
 * second. Check turns each problem into one line through ProblemText, drops repeated lines, and
 * shows the first batch in a warning box and each later batch in the status bar. The notice is a
 * child of the window, so it and its timer end with the window.
 */
#include "gui/dialogs/file_problem_notice.h"

#include <QMessageBox>
#include <QWidget>

#include "core/model/file_problems.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {
namespace {

constexpr int kLookEveryMs = 1000;

QString ProblemText(const FileProblem& problem) {
    // A failed save has its own text, which FailedSaveText also gives to other callers; every
    // other kind is a file that was read only in part.
    if (problem.What == FileProblem::Kind::SaveFailed) {
        return FailedSaveText(problem.Path);
    }
    // With no kept copy the file is left as it is; with one, the text names both the file and the
    // copy.
    if (problem.KeptAs.empty()) {
        return ToQString(FormatLoadedText(
            19201,
            "%s konnte nicht vollständig gelesen werden. Die Datei wird nicht überschrieben.",
            {problem.Path}));
    }
    return ToQString(FormatLoadedText(19200,
                                      "%s konnte nicht vollständig gelesen werden. Was lesbar "
                                      "war, wurde übernommen; die Datei ist als %s aufbewahrt.",
                                      {problem.Path, problem.KeptAs}));
}

}  // namespace

QString FailedSaveText(const std::string& path) {
    return ToQString(FormatLoadedText(19202,
                                      "%s konnte nicht gespeichert werden. Die Daten bleiben "
                                      "erhalten, solange Kestrova läuft, und werden beim "
                                      "nächsten Speichern erneut geschrieben.",
                                      {path}));
}

CFileProblemNotice::CFileProblemNotice(QWidget* window,
                                       std::function<void(const QString&)> showStatus)
    : QObject(window), window_(window), showStatus_(std::move(showStatus)) {
    connect(&timer_, &QTimer::timeout, this, &CFileProblemNotice::Check);
    timer_.start(kLookEveryMs);
}

void CFileProblemNotice::Check() {
    QStringList lines;
    for (const FileProblem& problem : TakeFileProblems()) {
        const QString line = ProblemText(problem);
        if (!lines.contains(line)) {
            lines.append(line);
        }
    }
    if (lines.isEmpty()) {
        return;
    }
    // boxShown_ is never set back to false here, so only the first batch gets a box; each later
    // batch shows only its last line.
    if (boxShown_) {
        showStatus_(lines.last());
        return;
    }
    boxShown_ = true;
    // Not modal to the whole program and not waited for: the window goes on working (and
    // saving) behind it.
    auto* box = new QMessageBox(QMessageBox::Warning, Text(11001, "Kestrova"), lines.join("\n\n"),
                                QMessageBox::Ok, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName("FileProblemMessage");
    box->open();
}

}  // namespace kestrova
