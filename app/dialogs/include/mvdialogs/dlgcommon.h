// Small pieces every dialog of the program and the plug-ins shares: the
// information message, the enabled look of edit boxes, object names, and
// the way a dialog takes in-place editors' text before it reads.
#pragma once
#include <QFont>
#include <QString>

#include <string>

#include "mv/export.h"

class QAbstractItemView;
class QLineEdit;
class QWidget;

namespace mvdlg {

// The information box with the application title and an OK button. A box
// asked for while another of these is still open (a timer or a slider's
// repeat firing under the first box) is dropped, so one user action never
// piles up boxes.
MV_CLASS_EXPORT void ShowInfo(const QString& text);

// The one message for settings that could not be saved, naming each file
// with the system's reason (the parameter store's failure text); nothing
// when `failures` is empty.
MV_CLASS_EXPORT void ShowNotSaved(const std::string& failures);

// Enables or disables an edit with the colours of the original forms: the
// window colour when enabled (and not read-only), the button face when not.
MV_CLASS_EXPORT void SetEditEnabled(QLineEdit* edit, bool enabled);

// The client width a window needs for its title bar to show `caption` whole.
MV_CLASS_EXPORT int CaptionWidth(const QString& caption);

// A box that shows a value set by the program: read-only, in the button
// face, its text in the normal text colour. With `readOnly` false the box
// takes typing again, in the window colour while it is enabled.
MV_CLASS_EXPORT void SetEditReadOnly(QLineEdit* edit, bool readOnly = true);

// Fills an edit from the program: the text shows from its start, so a
// number longer than the box shows its leading digits, not its tail.
MV_CLASS_EXPORT void ShowEditText(QLineEdit* edit, const QString& text);

// The font of the dialogs and result windows (a Japanese UI font, 12 px).
MV_CLASS_EXPORT QFont DialogFont();

// "In front" for a modeless window of the program: a window owned by its
// parent, kept in front of it but below the modal dialogs and message boxes
// opened later (a stay-on-top window would cover them and leave the program
// looking frozen). Not a tool window, whose keys would be shared with the
// owner's. Otherwise an ordinary window. A shown window is shown again after
// the change.
MV_CLASS_EXPORT void KeepInFront(QWidget* window, bool inFront);

// Gives `widget` its control name and returns it.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A grid of many rows is one stop on the way through a dialog: a person
// moves in it with the arrow keys, and Tab and Shift+Tab leave it for the
// next and previous control instead of walking its cells. (A grid whose
// cells are typed in also needs its editor to pass Tab on to the grid.)
MV_CLASS_EXPORT void TabLeavesGrid(QAbstractItemView* grid);

// The Tab order of `window` as its layouts place its controls: in the order
// each layout holds them, going into group boxes and frames, so that Tab
// runs as a person reads the window, column by column. Controls made after
// the window was laid out (the items a radio group gets later) take their
// places when it is called again.
MV_CLASS_EXPORT void TabOrderFollowsLayout(QWidget* window);

// Commits the text of every in-place editor open in a view below `root`, so
// that a read step sees what the user typed even before the editor closed.
MV_CLASS_EXPORT void CommitOpenEditors(QWidget* root);

}  // namespace mvdlg
