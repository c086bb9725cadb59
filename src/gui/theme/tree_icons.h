#pragma once

#include <QIcon>

namespace kestrova {

// The pictures of the feed tree, drawn by the program itself in the style of the toolbar's
// theme icons: the root, a group, and a feed, whose picture changes while it is selected.
QIcon TreeRootIcon();
QIcon TreeGroupIcon();
QIcon TreeFeedIcon();

}  // namespace kestrova
