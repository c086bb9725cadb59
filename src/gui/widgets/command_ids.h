/*
 * The program's command numbers, shared by menus, language files and prompts. Changing a value
 * breaks every language entry keyed on it. Each value appears once in this list, and a new command
 * must take a number not used here.
 */
#pragma once

// The program's command identifiers. Language files and the built-in prompts key on them, so
// they keep their historical numbers.
namespace kestrova::command {

inline constexpr int NewFeed = 32778;
inline constexpr int NewGroup = 32779;
inline constexpr int Properties = 32870;
inline constexpr int Delete = 32855;
inline constexpr int Update = 32784;
inline constexpr int OpmlImport = 32820;
inline constexpr int OpmlExport = 32821;
inline constexpr int Exit = 32787;
inline constexpr int ToggleStatusBar = 59393;
inline constexpr int ToggleNavigation = 130;
inline constexpr int ToggleToolBar = 133;
inline constexpr int BrowserBack = 32833;
inline constexpr int BrowserForward = 32856;
inline constexpr int BrowserStop = 32835;
inline constexpr int BrowserRefresh = 32836;
inline constexpr int BrowserHome = 32837;
inline constexpr int BrowserSearch = 32838;
inline constexpr int BrowserPrint = 32839;
inline constexpr int BrowserExternal = 32841;
inline constexpr int BrowserClearData = 32822;
inline constexpr int Help = 32844;
inline constexpr int Support = 32845;
inline constexpr int CheckUpdates = 32846;
inline constexpr int About = 57664;
inline constexpr int ShowHide = 32783;
inline constexpr int ToggleScheduler = 32789;
inline constexpr int SelectAll = 32875;
inline constexpr int MarkUnread = 32808;
inline constexpr int MarkRead = 32809;
inline constexpr int DeleteArticles = 32810;
inline constexpr int MarkFeedRead = 32880;
inline constexpr int MarkGroupRead = 32881;
inline constexpr int MarkAllRead = 32882;
inline constexpr int NextUnread = 32883;
inline constexpr int PreviousUnread = 32884;
inline constexpr int UpdateAll = 32885;
inline constexpr int Find = 32886;
inline constexpr int OpenLink = 32887;
inline constexpr int OpenLinkExternal = 32888;
inline constexpr int Shortcuts = 32889;
inline constexpr int UnreadOnly = 32890;
inline constexpr int BlockRemoteImages = 32891;
inline constexpr int StarArticles = 32892;
inline constexpr int UnstarArticles = 32893;

}  // namespace kestrova::command
