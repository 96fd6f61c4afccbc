// Connected-component labeling of two-level images: every eight-connected
// region of nonzero pixels gets a label 1..255 in the order in which its
// first pixel occurs in the raster scan; the background stays 0.
#pragma once
#include <cstdint>

// Result codes of LabelRegions.
constexpr int LABEL_OK = 0;
constexpr int LABEL_NO_FOREGROUND = 99;
constexpr int LABEL_NO_MEMORY = -1;
constexpr int LABEL_TOO_MANY_REGIONS = -2;      // more than 255 regions
constexpr int LABEL_TOO_MANY_PROVISIONAL = -3;  // more than 0xFFFD provisional labels

constexpr int kMaxFinalLabels = 255;
constexpr int kMaxProvisionalLabels = 0xFFFD;

// Labels `src` (rows of exactly `width` bytes, first row first) into `dst`
// (same layout). `count` is written only on success; `dst` is not written
// unless the result is LABEL_OK.
int LabelRegions(const uint8_t* src, int width, int height, uint8_t* dst, int* count);
