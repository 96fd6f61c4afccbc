// A tiny library for the loader tests.
#include "mv/export.h"

MV_EXPORT int MvTestLibAnswer(void) { return 42; }
