#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/model/subscription_model.h"

namespace kestrova {

enum class StarChange {
    Done,
    NoSuchFeed,
    NoSuchArticle,  // the number is past the end of the file, or names a deleted article
    NotSaved,       // the file could not be written; it stays as it was
};

// Sets or clears the star of article `index` of a feed's store file, numbered as the file
// holds them (deleted articles included, as `kestrova-cli articles` lists them). Changes the
// file under the article files' lock, so that a merge meanwhile is never lost. Never throws.
StarChange SetArticleStar(const CConfig& store, const std::string& programDirectory,
                          std::int32_t group, std::size_t feed, std::size_t index, bool starred);

}  // namespace kestrova
