// Switch to the engine's generic driver path, read on every call so that a
// test can compare both paths in one process.
#include <cstdlib>

#include "or_filter_rule.h"

bool mvmorph::UseGenericDriver() { return std::getenv("MV_GENERIC_DRIVER") != nullptr; }
