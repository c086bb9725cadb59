#include "gui/dialogs/feed_discovery_prompt.h"

#include <QEventLoop>
#include <QInputDialog>
#include <thread>

#include "core/model/version.h"
#include "gui/widgets/qt_text.h"

namespace kestrova {

std::optional<DiscoveryResult> DiscoverFeedsWhileWaiting(
    const std::string& url, int timeOutSeconds, std::atomic<bool>& cancel,
    const std::function<void(const QString& step)>& onStep) {
    QEventLoop loop;
    DiscoveryOptions options;
    options.TimeOutSeconds = timeOutSeconds;
    options.UserAgent = std::string("Kestrova/") + kVersion;
    options.Abort = &cancel;
    // The line is made and shown on this thread. Steps still queued when the loop is gone are
    // dropped with it: they would only tell of a search that is over.
    options.OnStep = [&loop, &onStep](DiscoveryStep step, const std::string& address) {
        QMetaObject::invokeMethod(
            &loop,
            [&onStep, step, address] { onStep(ToQString(DiscoveryStepText(step, address))); },
            Qt::QueuedConnection);
    };
    DiscoveryResult result;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        result = DiscoverFeeds(url, options);
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The loop also ends when the program is told to exit (the session ends, SIGTERM): the
    // search must not hold the exit up until its time-out.
    const bool complete = finished.load() && !cancel.load();
    cancel = true;
    worker.join();
    if (!complete) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::size_t> ChooseDiscoveredFeed(QWidget* parent,
                                                const std::vector<DiscoveredFeed>& feeds,
                                                bool guessed) {
    QStringList items;
    for (const DiscoveredFeed& feed : feeds) {
        items << (feed.Title.empty() ? ToQString(feed.Url)
                                     : ToQString(feed.Title) + QStringLiteral(" (") +
                                           ToQString(feed.Url) + QStringLiteral(")"));
    }
    const QString question =
        guessed ? Text(13103,
                       "Unter dieser Adresse steht kein Feed. Auf derselben Website antworten "
                       "diese Adressen als Feed; sie müssen nicht der gesuchte sein. Bitte "
                       "wählen Sie einen aus:")
                : Text(21004,
                       "Auf dieser Webseite wurden mehrere Feeds gefunden. Bitte wählen Sie "
                       "einen aus:");
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, Text(21003, "Feeds auf dieser Seite"),
                                                 question, items, 0, false, &ok);
    if (!ok) {
        return std::nullopt;
    }
    const qsizetype index = items.indexOf(chosen);
    return index < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(index));
}

}  // namespace kestrova
