// The memory of the program while a reader goes through 500 articles one after another with
// the Down key in the article list, each shown in the browser pane. Printed every 50 articles:
// the program's own resident memory and that of the program with its browser processes.
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QWebEngineHistory>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/app_core.h"
#include "core/model/article_store.h"
#include "core/model/file_utils.h"
#include "gui/article/browser_view.h"
#include "gui/frame/main_frame.h"
#include "gui/list/article_list.h"
#include "gui/list/article_list_model.h"
#include "gui/tree/feed_tree.h"

using namespace kestrova;

namespace {

// Samples are taken at article 1 and at every 50th, which gives 11 in all.
constexpr int kArticles = 500;

// The description repeats one paragraph until it reaches at least 2000 characters. Only the number
// in the title and link differs between articles, so each page costs about the same.
ArticleList MakeArticles() {
    ArticleList articles;
    const std::string paragraph =
        "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
        "incididunt ut labore et dolore magna aliqua.</p>";
    for (int i = 0; i < kArticles; ++i) {
        CRSSFeed article;
        article.Title = "Article number " + std::to_string(i);
        article.Date = "13 DEC 2026 10:00:00";
        while (article.Description.size() < 2000) {
            article.Description += paragraph;
        }
        article.Link = "https://news.example.org/articles/" + std::to_string(i) + ".html";
        articles.push_back(std::move(article));
    }
    return articles;
}

// Resident memory of one process in kB, and its parent; 0 when it is gone.
long ResidentKb(int pid, int* parent) {
    // A vanished process leaves the stream empty, so the result is 0 and *parent stays as the
    // caller set it.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long resident = 0;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        // The first token is the key with its colon; the next is the number, which /proc gives in
        // kB.
        fields >> key;
        if (key == "VmRSS:") {
            fields >> resident;
        } else if (key == "PPid:" && parent) {
            fields >> *parent;
        }
    }
    return resident;
}

// The program's resident memory with that of all processes it started, in kB.
long FamilyResidentKb() {
    // A single snapshot keyed by pid, so the walk below can look up any parent without reading
    // /proc again.
    std::map<int, std::pair<int, long>> processes;  // pid -> (parent, resident)
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Only entries made of digits are processes; names such as self are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        int parent = 0;
        const long resident = ResidentKb(std::stoi(name), &parent);
        processes[std::stoi(name)] = {parent, resident};
    }
    long total = 0;
    for (const auto& [pid, process] : processes) {
        // The walk starts at the process itself, so this program's own memory is counted too. It
        // climbs parents until it meets this program (count, stop), pid 1, or a parent missing
        // from the snapshot (found as 0). A grandchild started through an intermediate child is
        // counted, while an unrelated process reaches pid 1 and is not.
        for (int ancestor = pid; ancestor > 1;) {
            if (ancestor == ::getpid()) {
                total += process.second;
                break;
            }
            const auto up = processes.find(ancestor);
            ancestor = up == processes.end() ? 0 : up->second.first;
        }
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/kestrova-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return 1;
    }
    const std::string dir = std::string(pattern) + "/";
    WriteFileAtomically(dir + "Kestrova.config",
                        "<Kestrova><GroupList><Group1><Name>G</Name><Expanded>true</Expanded>"
                        "<FeedList Link=\"http://127.0.0.1:9/\" Desc=\"Many\" LastCheck=\"\" "
                        "Unread=\"0\" ID=\"1\"/></Group1></GroupList>"
                        "<Settings Schedule=\"false\"/></Kestrova>");
    SaveArticles(dir + "GMany.config", ArticleFileMode::Display, MakeArticles());

    QApplication app(argc, argv);
    CAppCore core;
    StartupOptions options;
    options.DataDirectory = dir;
    options.LanguageFolder = dir;
    if (core.Start(options) != StartupResult::Started) {
        return 1;
    }
    CMainFrame frame(core);
    frame.SetWindowShown(true);
    frame.resize(1200, 800);
    frame.show();
    if (!QTest::qWaitForWindowExposed(&frame)) {
        return 1;
    }
    QTreeWidget* tree = frame.FeedTree()->Tree();
    // Selecting the feed loads its 500 articles into the list. [0] takes the first match of the
    // name.
    tree->setCurrentItem(tree->findItems("Many", Qt::MatchStartsWith | Qt::MatchRecursive)[0]);
    CViewRight1* list = frame.ArticleList();
    CViewRight2* browser = frame.Browser();
    // Each article shown ends one load in the browser pane, and the spy counts those.
    QSignalSpy shown(browser, &QWebEngineView::loadFinished);
    // The click on row 0 shows article 1; every later article comes from one Down key press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->Model()->index(0, 0)).center());
    std::vector<std::pair<long, long>> samples;  // (program, with browser processes) in kB
    for (int read = 1; read <= kArticles; ++read) {
        if (read > 1) {
            QTest::keyClick(list, Qt::Key_Down);
        }
        // A timeout is only reported: the loop goes on, so one slow page does not end the run.
        if (!shown.wait(5000)) {
            std::fprintf(stderr, "article %d was not shown\n", read);
        }
        // Clearing means the next wait needs a new load and cannot be satisfied by an old signal.
        shown.clear();
        if (read == 1 || read % 50 == 0) {
            // The 200 ms pause lets the pane settle before /proc is read, so a sample does not
            // catch a page halfway through loading.
            QTest::qWait(200);
            samples.emplace_back(ResidentKb(::getpid(), nullptr), FamilyResidentKb());
            std::printf("after %3d articles: program %4ld MB, with browser processes %4ld MB\n",
                        read, samples.back().first / 1024, samples.back().second / 1024);
            std::fflush(stdout);
        }
    }
    // samples[0] is article 1 and samples[1] is article 50. The growth is measured over the last
    // 450 articles, which leaves out the pane's first-load cost.
    const auto& at50 = samples[1];
    const auto& atEnd = samples.back();
    std::printf(
        "growth from article 50 to %d: program %+ld MB, with browser processes %+ld MB "
        "(target < 50 MB); history entries: %d\n",
        kArticles, (atEnd.first - at50.first) / 1024, (atEnd.second - at50.second) / 1024,
        browser->history()->count());
    std::filesystem::remove_all(dir);
    return 0;
}
