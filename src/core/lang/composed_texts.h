#pragma once

#include <string>

namespace kestrova {

// The sentences the program builds from counts and names, each in one place so that every
// caller (status bar, popup, message boxes, the command line) says it the same way and with
// the right number: "1 neue Nachricht", "2 neue Nachrichten".

// The status text after an update run: how many feeds of how many succeeded, how many new
// articles arrived.
std::string UpdateSummaryText(long long succeeded, long long total, long long added);

// The popup's text after an update run in the background.
std::string NewArticlesText(long long added);

// The status text while a feed downloads.
std::string LoadingFeedText(const std::string& feedName);

// The status texts after one feed's update.
std::string FeedNewArticlesText(const std::string& feedName, long long added);
std::string FeedUpdateFailedText(const std::string& feedName);

// The questions before deleting a group (with its number of feeds) or a feed.
std::string DeleteGroupQuestion(const std::string& groupName, long long feeds);
std::string DeleteFeedQuestion(const std::string& feedName);

// The status text after marking articles as read.
std::string MarkedReadText(long long marked);

}  // namespace kestrova
