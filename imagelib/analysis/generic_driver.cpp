// Switch to the engine's generic driver path, read on every call so that a
// test can compare both paths in one process.
#include <cstdlib>

#include "analysis_rules.h"

bool mvanaly::UseGenericDriver() { return std::getenv("MV_GENERIC_DRIVER") != nullptr; }
