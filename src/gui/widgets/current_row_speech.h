#pragma once

class QAbstractItemView;

namespace kestrova {

// When the state of the row under the focus changes (read, unread), assistive technology is
// told its new description, so that the change is heard where the user is, not only seen.
void SpeakCurrentRowChanges(QAbstractItemView* view);

}  // namespace kestrova
