// Symbol visibility of the shared libraries: everything is hidden unless
// marked here. Library entry points are plain C names.
#pragma once

#ifdef __cplusplus
#define MV_EXTERN_C extern "C"
#else
#define MV_EXTERN_C
#endif

#define MV_EXPORT MV_EXTERN_C __attribute__((visibility("default")))
// C++ classes shared between the program and the plug-in.
#define MV_CLASS_EXPORT __attribute__((visibility("default")))
