#pragma once

class QMenu;

namespace kestrova {

// Gives every entry of `menu` an Alt letter each time it opens, after its texts are set: the
// letter the text names with "&" where the language file gives one, else the first letter of
// a word (then any letter) that no entry before it uses. Texts come in any language, so the
// letters are chosen when shown, never two alike in one menu.
void GiveMnemonics(QMenu* menu);

// The entries' letters now, for the check that no two are alike.
void AssignMnemonics(QMenu* menu);

}  // namespace kestrova
