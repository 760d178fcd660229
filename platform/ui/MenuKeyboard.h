#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QMenuBar;
class QWidget;

// Where a letter typed into an open menu (or a menu bar walked from the keyboard) goes. Captions
// are the entries' texts with their "&" marks; an empty caption is an entry that cannot be chosen
// (a separator, a hidden or disabled item).
struct TMenuLetterTarget {
    int Index = -1;           // the entry to go to; -1 when the letter names none
    bool Choose = false;      // the only entry of that letter: it is chosen, not just highlighted
    bool Accelerator = false; // found by its "&" mark
};

// The entry whose accelerator the letter is; without one, the entries whose captions start with
// it. Of several, the first after Current (round the end) is highlighted; case is ignored.
TMenuLetterTarget FindMenuLetterTarget(const std::vector<QString>& Captions, int Current, QChar Letter);
// The same among the entries of a menu or menu bar, from its highlighted entry.
TMenuLetterTarget FindMenuLetterTarget(const QWidget& Menu, QChar Letter);
// Walks a selected menu bar to the target's entry as Right would, and opens the entry when it is the
// only one of its letter.
void GoToMenuBarEntry(QMenuBar& Bar, const TMenuLetterTarget& Target);

// Readies Menu (a drop-down or pop-up menu, or a menu bar) for the keyboard: letters typed into it
// choose items as FindMenuLetterTarget says (Qt itself knows only the "&" marks), and a drop-down
// shows without taking activation from its window, as menus do on every desktop; a window system
// that activates every window it shows would otherwise leave the keyboard nowhere once it closed. A
// bar walked from the keyboard shows its selected entry highlighted.
void PrepareMenuForKeyboard(QWidget* Menu);
