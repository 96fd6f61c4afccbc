// Loading shared libraries at run time (the plug-ins). Only absolute paths
// are accepted, so nothing is ever found through a search path; symbols stay
// local to each library and every import binds when it is loaded.
#pragma once
#include "mv/export.h"

typedef struct MvLibraryTag* HLIBRARY;

// Loads the library at `absolutePath`; null when the path is not absolute or
// the library cannot be loaded (LibraryError says why).
MV_EXPORT HLIBRARY LibraryLoad(const char* absolutePath);
// The address of an exported symbol; null when the library has no such symbol.
MV_EXPORT void* LibrarySymbol(HLIBRARY library, const char* name);
// Unloads the library; 0, or -1 for a null handle or a failure.
MV_EXPORT int LibraryUnload(HLIBRARY library);
// The reason for this thread's last failure of these functions ("" if none).
MV_EXPORT const char* LibraryError(void);

#ifdef __cplusplus
#include <string>
// The file of the loaded library (or program) that holds `address`, as it
// was loaded; empty when no loaded file holds it. A library finds its own
// folder this way.
MV_CLASS_EXPORT std::string LibraryFileOf(const void* address);
#endif
