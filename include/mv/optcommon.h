// The post-processing record and the common option block of every
// processing function. Both cross into the operation libraries and plug-ins.
#pragma once
#include <cstddef>
#include <cstdint>

struct tag_POSTPROC {
  int32_t DoABSPrep;  // absolute value before the linear step
  int32_t DoABSPost;  // absolute value after the linear step
  int32_t DoLinear;   // value * Gain + Offset
  int32_t DoClip;     // clip to ClipMin..ClipMax (maximum first)
  int32_t DoNormal;   // normalise to the destination's full range
  int32_t padding;
  double Gain;
  double Offset;
  double ClipMax;
  double ClipMin;
};
static_assert(sizeof(tag_POSTPROC) == 56);
static_assert(offsetof(tag_POSTPROC, DoNormal) == 16);
static_assert(offsetof(tag_POSTPROC, Gain) == 24);
static_assert(offsetof(tag_POSTPROC, Offset) == 32);
static_assert(offsetof(tag_POSTPROC, ClipMax) == 40);
static_assert(offsetof(tag_POSTPROC, ClipMin) == 48);

struct tag_OPTCOMMON {
  int32_t reserved0;
  int32_t WinSize;       // half size n; libraries receive 2n + 1
  int32_t MaxWinSize;    // largest half size the dialog may offer (not persisted)
  int32_t BorderMethod;
  int32_t AutoPreView;
  int32_t SkipNextDlg;
  tag_POSTPROC PostProc;
  int32_t Used;          // set when stored back after a successful run
  int32_t reserved1;
};
static_assert(sizeof(tag_OPTCOMMON) == 88);
static_assert(offsetof(tag_OPTCOMMON, BorderMethod) == 12);
static_assert(offsetof(tag_OPTCOMMON, SkipNextDlg) == 20);
static_assert(offsetof(tag_OPTCOMMON, PostProc) == 24);
static_assert(offsetof(tag_OPTCOMMON, Used) == 80);
