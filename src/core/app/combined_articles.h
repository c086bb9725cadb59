#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/subscription_model.h"

namespace kestrova {

// One feed's run of articles in a list that combines several feeds (a group, all feeds): the
// articles [Begin, End) of the list are the feed's, in its file's order.
struct ArticleSource {
    std::int32_t Group = -1;
    std::uint32_t FeedId = 0;
    std::string FeedName;
    std::size_t Begin = 0;
    std::size_t End = 0;
    // Set when a read mark, star or deletion changed one of its articles: only such runs are
    // written back.
    bool Changed = false;
};

using ArticleSources = std::vector<ArticleSource>;

// Replaces `articles` by the articles of every feed of `group` (every group that is not
// deleted for -1), feed after feed in tree order, each read as the list reads one feed, and
// returns where each feed's run is. A feed without a file gives an empty run.
ArticleSources LoadCombinedArticles(const CConfig& store, const std::string& programDirectory,
                                    std::int32_t group, ArticleList& articles);

// The run holding article `index`; null when none does.
const ArticleSource* SourceOf(const ArticleSources& sources, std::size_t index);
ArticleSource* SourceOf(ArticleSources& sources, std::size_t index);

// Writes each changed run back to its feed's file (SaveDisplayedArticles, which keeps what an
// update merged meanwhile) and clears its mark. A feed gone meanwhile (deleted, moved) is
// passed over. Returns false when a file could not be written; its run stays marked.
bool SaveCombinedArticles(const CConfig& store, const std::string& programDirectory,
                          const ArticleList& articles, ArticleSources& sources);

// The starred articles of a feed's file, read without keeping them; 0 for a missing or
// broken file. Never throws.
std::uint32_t CountStarredArticles(const std::string& path);

// The starred articles of every feed of every group that is not deleted.
std::uint32_t CountAllStarred(const CConfig& store, const std::string& programDirectory);

}  // namespace kestrova
