// The per-function parameter records of the parameter store, edited by the
// option dialogs and turned into library arguments by the wrappers. Records
// made only of numbers keep their exact byte layout (pinned below); records
// with pointers or paths keep their field order and are never written to a
// file as a whole. Field names are the INI keys where there is one.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "mv/optcommon.h"

// One linear rule: inputs InputLo..InputHi map linearly onto OutputLo..OutputHi.
struct tag_LINERULE {
  uint32_t InputLo;
  uint32_t InputHi;
  uint32_t OutputLo;
  uint32_t OutputHi;
};
static_assert(sizeof(tag_LINERULE) == 16);
static_assert(offsetof(tag_LINERULE, OutputHi) == 12);

// A rule as a conversion of inputs 0..inMax and outputs 0..outMax takes it:
// a rule made for another depth keeps what it says and is cut where it is
// shown and used.
inline tag_LINERULE CutRule(const tag_LINERULE& r, uint32_t inMax, uint32_t outMax) {
  return {std::min(r.InputLo, inMax), std::min(r.InputHi, inMax), std::min(r.OutputLo, outMax),
          std::min(r.OutputHi, outMax)};
}

constexpr int kMaxLineRules = 16;

// The rules of one channel and how many of them count.
struct tag_CHANNELRULES {
  tag_LINERULE Rule[kMaxLineRules];
  int32_t RuleCount;  // 0..16
};
static_assert(sizeof(tag_CHANNELRULES) == 260);
static_assert(offsetof(tag_CHANNELRULES, RuleCount) == 256);

// Bit-selector codes: 0 constant 0, 1 constant 1, 2 + k input bit k;
// kBitInverted or-ed in inverts the bit.
constexpr uint8_t kBitInverted = 0x80;

// Depth or tone conversion of one image kind, or one display table.
struct tag_DEPTHPRM {
  int16_t Code = 0;          // (output bits per pixel << 8) | input bits per pixel
  int32_t Channels = 0;      // 1, 3 or 4
  int32_t InBits = 0;        // input bits per sample, 8 or 16
  int32_t OutBits = 0;       // output bits per sample, 8 or 16
  int32_t LutBytes = 0;      // bytes of one channel's table: 256, 512, 65536 or 131072
  int32_t MethodSelect = 0;  // 0 linear rules, 1 bit selection, 2 look-up table
  int32_t ColorSelect = 0;   // channel shown in the dialog
  int32_t UseSameProc = 0;   // 1: one setting for all channels
  int32_t Valid = 0;         // set by the depth dialog on OK; table files are written only then
  tag_CHANNELRULES Lines[4]{};   // per channel 0..3 (R or C, G or M, B or Y, K)
  tag_LINERULE Editor{};         // the values last shown in the rule editor ("Linear_Editor")
  uint8_t BitSelect[4][16]{};    // per channel, the source of output bit n
  // From here on the table part, which the table editor copies as a whole.
  void* Lut[4]{};                // one locked table per channel, owned by the holder
  int32_t LUT_FillValue = 0;     // fill value of the table editor
  int32_t LUT_Page = 0;          // page shown by the table editor
  double LUT_Gain = 0.0;         // gain of the default table
  double LUT_Offset = 0.0;       // offset of the default table
  std::string LUT_Name;          // base path of the channel table files ("<base>-<channel>.dat")
};

// Channel mixer: row = output channel RC, GM, BY, K; columns = weights of
// input RC, GM, BY, K, then a constant.
struct tag_CHMIXPRM {
  int32_t ChNumOut;  // output channels 1, 3 or 4 (0: the dialog sets it)
  int32_t padding;
  double Mix[4][5];
};
static_assert(sizeof(tag_CHMIXPRM) == 168);
static_assert(offsetof(tag_CHMIXPRM, Mix) == 8);

// Binarisation.
struct tag_MONOPRM {
  int32_t Type;  // 0..5
  int32_t Lo;
  int32_t Hi;
};
static_assert(sizeof(tag_MONOPRM) == 12);

// Smoothing.
struct tag_AVEPRM {
  int32_t Type;  // 0 box average, 1 Gaussian
  int32_t padding;
  double Sigma;
};
static_assert(sizeof(tag_AVEPRM) == 16);
static_assert(offsetof(tag_AVEPRM, Sigma) == 8);

// Rank filters (minimum, maximum, median).
struct tag_RANKPRM {
  int32_t Type;  // 0 ascending, 1 descending; with Proc 2: 0 minimum, 1 maximum
  int32_t Rank;
  int32_t Proc;  // 0 explicit rank, 1 median, 2 minimum or maximum
};
static_assert(sizeof(tag_RANKPRM) == 12);

// Edge filters.
struct tag_EDGEPRM {
  int32_t Type;     // operator 0..6 (FuncId - 16)
  int32_t Combine;  // 0 sum of absolute values, 1 root of the sum of squares
  int32_t Proc;     // 0 two kernels combined, 1 single kernel, 2 not available
};
static_assert(sizeof(tag_EDGEPRM) == 12);

// Two-level morphology.
struct tag_MORPHPRM {
  int32_t Type;      // FuncId - 23
  int32_t Expand;    // custom operation: 0 shrink, 1 expand
  int32_t And;       // custom operation: 0 any selected neighbour, 1 all
  int32_t Neighbor;  // eight-neighbour mask, 255 = all
};
static_assert(sizeof(tag_MORPHPRM) == 16);

constexpr int kKernelRoom = 51 * 51;  // coefficients of the largest kernel
constexpr int kKernelFileBytes = kKernelRoom * 8;
constexpr int kMaxWinSize = 25;       // half size that still fits the room

// Custom kernel.
struct tag_CUSTOMPRM {
  int32_t AutoCorrect = 0;  // 0 none, 1 gain, 2 centre
  double FillValue = 0.0;
  double Kernel[kKernelRoom]{};  // (2n + 1)^2 coefficients row by row from (-n, -n)
  std::string Name;              // path of the kernel file
};

// The default kernel: 1.0 at the centre of a 3 x 3 kernel, 0.0 elsewhere.
inline void SetDefaultKernel(tag_CUSTOMPRM& record) {
  for (double& k : record.Kernel) k = 0.0;
  record.Kernel[4] = 1.0;
}

// Canvas resize.
struct tag_RECANVASPRM {
  int32_t Width;  // source size, set by the document
  int32_t Height;
  int32_t NewWidth;
  int32_t NewHeight;
  int32_t OrgX;  // insert position of the old image
  int32_t OrgY;
  int32_t BkLevel;  // 0 minimum, 1 middle, 2 maximum
};
static_assert(sizeof(tag_RECANVASPRM) == 28);

// De-interlace.
struct tag_DEINTERPRM {
  int32_t Even;    // 0 keep the first field, 1 the second
  int32_t Method;  // 0 decimation
};
static_assert(sizeof(tag_DEINTERPRM) == 8);

// Resize, rotation, skews and affine transformation:
// X' = XX (X - OrgX) + XY (Y - OrgY) + OffsetX, likewise Y'.
struct tag_AFFINEPRM {
  double XX, XY, YX, YY;
  double OffsetX, OffsetY;
  double OrgX, OrgY;
  double ValueX, ValueY;  // the coordinate dialog's inputs (scales or angle)
  int32_t AutoSize;
  int32_t Interpolation;  // 0 nearest, 1 bilinear
};
static_assert(sizeof(tag_AFFINEPRM) == 88);
static_assert(offsetof(tag_AFFINEPRM, ValueY) == 72);
static_assert(offsetof(tag_AFFINEPRM, AutoSize) == 80);

// Projections: selection bits 0 HorNum, 1 VerNum, 2 HorColor, 3 VerColor.
struct tag_ANALYLOCPRM {
  uint32_t Select;
  void* Result[4];  // filled by the measurement library; never persisted
  int32_t Left;
  int32_t Top;
  int32_t Width;
  int32_t Height;
};

// Features per gray level: selection bits 0..11 Area, Region, Feret,
// GravityInt, Gravity, OutLen4, OutLen8, Moment1Org, Moment2Org, PAngleOrg,
// GMoment2, GPAngle.
struct tag_ANALYCOLPRM {
  uint32_t Select;
  void* Result[11];  // filled by the measurement library; never persisted
  int32_t Values;    // 256 for an 8-bit image, 2 for a two-level image
};
