/*
 * Builds the program's counted and named sentences by handing a text identifier and its German
 * default to the loading and formatting helpers, which take the current language's wording when it
 * has one. Where a number decides the grammar, FormatCountedText gets that number, a pair worded
 * for one and a pair worded for more, and the arguments in the order of the placeholders.
 */
#include "core/lang/composed_texts.h"

#include "core/lang/load_text.h"
#include "core/lang/text_format.h"

namespace kestrova {

std::string UpdateSummaryText(long long succeeded, long long total, long long added) {
    // Two counts in one sentence: one text for each combination of their numbers, so that a
    // language can word each whole.
    const std::initializer_list<TextArgument> arguments = {succeeded, total, added};
    // Only total chooses between the two pairs of calls; added is the count that chooses within a
    // pair. For example succeeded 2, total 3, added 1 takes identifier 20171: "2 von 3 RSS Feeds
    // erfolgreich aktualisiert. Sie haben 1 neue Nachricht."
    if (total == 1) {
        return FormatCountedText(
            added,
            {20172, "%d von %d RSS Feed erfolgreich aktualisiert. Sie haben %d neue Nachricht."},
            {20170, "%d von %d RSS Feed erfolgreich aktualisiert. Sie haben %d neue Nachrichten."},
            arguments);
    }
    return FormatCountedText(
        added,
        {20171, "%d von %d RSS Feeds erfolgreich aktualisiert. Sie haben %d neue Nachricht."},
        {14002, "%d von %d RSS Feeds erfolgreich aktualisiert. Sie haben %d neue Nachrichten."},
        arguments);
}

std::string NewArticlesText(long long added) {
    return FormatCountedText(added, {20173, "%d neue Nachricht"}, {14003, "%d neue Nachrichten"},
                             {added});
}

std::string LoadingFeedText(const std::string& feedName) {
    return LoadText(14001, "Lade Feed:") + " " + feedName;
}

std::string FeedNewArticlesText(const std::string& feedName, long long added) {
    return FormatCountedText(added, {20174, "Der RSS Feed %s hat %d neue Nachricht."},
                             {14005, "Der RSS Feed %s hat %d neue Nachrichten."},
                             {feedName, added});
}

std::string FeedUpdateFailedText(const std::string& feedName) {
    return FormatLoadedText(14004, "Der RSS Feed %s konnte nicht aktualisiert werden.", {feedName});
}

std::string DeleteGroupQuestion(const std::string& groupName, long long feeds) {
    // A group without feeds gets a question with no count at all, so neither counted wording has
    // to read well with zero.
    if (feeds == 0) {
        return FormatLoadedText(19011, "Wollen Sie die Gruppe \"%s\" wirklich löschen?",
                                {groupName});
    }
    return FormatCountedText(
        feeds, {20175, "Wollen Sie die Gruppe \"%s\" mit %d Feed wirklich löschen?"},
        {19012, "Wollen Sie die Gruppe \"%s\" mit %d Feeds wirklich löschen?"}, {groupName, feeds});
}

std::string DeleteFeedQuestion(const std::string& feedName) {
    return FormatLoadedText(19013, "Wollen Sie den Feed \"%s\" wirklich löschen?", {feedName});
}

// Both defaults are the same German sentence, since the noun does not change with the number.
// 26013 is also the reading text of the built-in table, while 20176 lets a language give the
// singular its own wording.
std::string MarkedReadText(long long marked) {
    return FormatCountedText(marked, {20176, "%d Artikel als gelesen markiert."},
                             {26013, "%d Artikel als gelesen markiert."}, {marked});
}

}  // namespace kestrova
