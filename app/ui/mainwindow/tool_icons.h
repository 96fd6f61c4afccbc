// The tool bar's pictures, drawn by the program so that they look the same
// on every desktop, whatever icon theme it has or lacks.
#pragma once
#include <QIcon>

#include <string>

namespace mvmain {

// The picture of a tool-bar action by its name; a null icon for the names
// that have none.
QIcon ToolBarIcon(const std::string& actionName);

// The tool-tip of a tool button: the action's caption without its mnemonic
// and without the ellipsis of a command that asks for more.
QString ToolTipOfCaption(const QString& caption);

}  // namespace mvmain
