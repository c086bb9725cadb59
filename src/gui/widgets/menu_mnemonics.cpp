#include "gui/widgets/menu_mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QSet>

namespace kestrova {
namespace {

// The letter after a single "&", or a null character.
QChar MnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&') {
                return text[i + 1].toLower();
            }
            ++i;  // "&&" is a literal ampersand
        }
    }
    return {};
}

// Where the "&" goes in `text` (which has none): a word's first free letter, else any free one.
qsizetype FreePlace(const QString& text, const QSet<QChar>& taken) {
    for (const bool wordStartsOnly : {true, false}) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
            if (text[i].isLetterOrNumber() && (wordStart || !wordStartsOnly) &&
                !taken.contains(text[i].toLower())) {
                return i;
            }
        }
    }
    return -1;
}

}  // namespace

void AssignMnemonics(QMenu* menu) {
    QSet<QChar> taken;
    QList<QAction*> without;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->text().isEmpty()) {
            continue;
        }
        const QChar letter = MnemonicOf(action->text());
        if (!letter.isNull() && !taken.contains(letter)) {
            taken.insert(letter);
        } else {
            without.append(action);
        }
    }
    for (QAction* action : without) {
        QString text = action->text();
        if (!MnemonicOf(text).isNull()) {  // a letter another entry has already
            for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                if (text[i] == '&' && text[i + 1] != '&') {
                    text.remove(i, 1);
                    break;
                }
                if (text[i] == '&') {
                    ++i;
                }
            }
        }
        const qsizetype place = FreePlace(text, taken);
        if (place < 0) {
            continue;  // every letter is taken: the entry stays without one
        }
        taken.insert(text[place].toLower());
        text.insert(place, QChar('&'));
        action->setText(text);
    }
}

void GiveMnemonics(QMenu* menu) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { AssignMnemonics(menu); });
}

}  // namespace kestrova
