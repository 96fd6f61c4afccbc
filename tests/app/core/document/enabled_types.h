// The image types on which each built-in function is enabled, written out
// from the rules the menus follow, so that tests check the document's own
// enable decisions against them.
#pragma once
#include <set>

namespace doctest_types {

inline const std::set<int> kAllTypes = {1, 8, 16, 24, 32, 48, 64};

// Undo and redo (0 and 1) have no types of their own: they follow the
// stacks. Reserved numbers (6, 15) and plug-ins without a plug-in: none.
inline std::set<int> EnabledTypes(int f) {
  switch (f) {
    case 2: case 23: case 24: case 25: case 26: case 35: return {1};
    case 3: return {8, 24, 32};
    case 4: return {16, 48, 64};
    case 5: case 8: return {8, 16, 24, 32, 48, 64};
    case 7: return {24, 32, 48, 64};
    case 9: return {8};
    case 10: case 28: case 29: case 30: case 31: case 32: case 33: case 34: case 36: return kAllTypes;
    case 11: case 12: case 13: case 14: case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 27:
      return {8, 16};
    case 37: case 38: return {1, 8};
    default: return {};
  }
}

}  // namespace doctest_types
