/*
 * Runs feed discovery off the GUI thread and lets the user pick one of the feeds found.
 * DiscoverFeedsWhileWaiting blocks its caller in a local event loop, so the window keeps
 * repainting while a worker thread searches. It returns only after that worker has been joined.
 * ChooseDiscoveredFeed turns the found feeds into a list of labels and maps the user's pick back
 * to a position.
 */
#include "gui/ui/feed_discovery_prompt.h"

#include <QEventLoop>
#include <QInputDialog>
#include <QPointer>
#include <thread>

#include "core/model/version.h"
#include "gui/ui/busy_cursor.h"
#include "gui/ui/qt_text.h"

namespace kestrova {

DiscoveryResult DiscoverFeedsWhileWaiting(QWidget* parent, const std::string& url,
                                          int timeOutSeconds) {
    DiscoveryOptions options;
    options.TimeOutSeconds = timeOutSeconds;
    options.UserAgent = std::string("Kestrova/") + kVersion;
    DiscoveryResult result;
    BusyCursor busy;
    // A null parent counts as enabled, so there is nothing to restore.
    const bool wasEnabled = parent == nullptr || parent->isEnabled();
    if (parent != nullptr) {
        parent->setEnabled(false);  // no second OK while the first is being answered
    }
    QEventLoop loop;
    // The worker writes result by reference and ends the loop through a queued call. If it
    // finishes before exec starts, the queued quit stays in the queue and ends the loop as soon as
    // it runs.
    std::thread worker([&] {
        result = DiscoverFeeds(url, options);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The join follows the loop, so result is complete and the thread cannot outlive the locals it
    // captures.
    worker.join();
    if (parent != nullptr) {
        parent->setEnabled(wasEnabled);
    }
    return result;
}

std::optional<std::size_t> ChooseDiscoveredFeed(QWidget* parent,
                                                const std::vector<DiscoveredFeed>& feeds) {
    QStringList items;
    for (const DiscoveredFeed& feed : feeds) {
        // A feed without a title is listed by its address alone, otherwise as "Title (address)".
        items << (feed.Title.empty() ? ToQString(feed.Url)
                                     : ToQString(feed.Title) + QStringLiteral(" (") +
                                           ToQString(feed.Url) + QStringLiteral(")"));
    }
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        parent, Text(21003, "Feeds auf dieser Seite"),
        Text(21004,
             "Auf dieser Webseite wurden mehrere Feeds gefunden. Bitte wählen Sie einen aus:"),
        items, 0, false, &ok);
    if (!ok) {
        return std::nullopt;
    }
    // The position is found again from the label's text. When two feeds give the same label, the
    // first one's index is returned.
    const qsizetype index = items.indexOf(chosen);
    return index < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(index));
}

}  // namespace kestrova
