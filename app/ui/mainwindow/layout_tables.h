// The main window's actions and menus as laid out.
#pragma once

namespace mvmain {

struct ActionDef {
  const char* name;
  const char* caption;
  const char* shortcut;  // QKeySequence text, empty for none
  int funcId;            // -1 for the actions that are no function
};

// Every action of ActionList1, the 71 function actions first (by FuncId).
extern const ActionDef kActions[];
extern const int kActionCount;

// A menu: its object name, caption and items. An item is an action name, a
// sub-menu name, or "-" for a separator.
struct MenuDef {
  const char* name;
  const char* caption;
  const char* const* items;
};
extern const MenuDef kMenus[];     // sub-menus first, then the menu bar's menus
extern const int kMenuCount;
extern const char* const kMenuBar[];  // top-level menus in order, null-terminated
extern const char* const kPopupItems[];
extern const char* const kToolBarItems[];  // "|" separator, "Label_Rate" the zoom label
// The twenty menus whose visibility follows their items, in the order they are settled.
extern const char* const kVisibilityOrder[20];

}  // namespace mvmain
