// Mnemonics that several items of one menu share. Qt opens the first item's
// sub-menu at once when it has one, so the other items of that letter could
// never be reached by keyboard.
#pragma once

class QMenu;

namespace mvmain {

// From now on, in `menu`: a letter that several visible, enabled items carry
// moves the selection to the next of them on each press (from the top again
// after the last), opening and running nothing; Enter then acts. A letter
// that one such item carries acts at once: the item runs, or its sub-menu
// opens.
void CycleSharedMnemonics(QMenu* menu);

}  // namespace mvmain
