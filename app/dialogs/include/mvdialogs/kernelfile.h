// Custom-kernel text files and the working grid of the custom-kernel dialog.
//
// A kernel file is plain text: line 1 the half size n, then (2n + 1)^2
// lines of one coefficient each, rows y = -n..n top to bottom, each row
// x = -n..n. The dialog writes n up to 25 and reads any n, dropping the
// cells beyond +-25. Numbers are read and written in the C locale. No Qt
// here: the file parser is fuzzed on its own.
#pragma once
#include <array>
#include <istream>
#include <string>

#include "mv/export.h"

namespace mvkernel {

constexpr int kHalfMax = 25;               // the largest half size
constexpr int kSide = 2 * kHalfMax + 1;    // 51
constexpr int kCells = kSide * kSide;      // 2601

// Coefficient (x, y), x and y in -25..25, at Index(x, y). Coefficients
// outside the size shown keep their values while the size changes.
using KernelGrid = std::array<double, kCells>;
constexpr int Index(int x, int y) { return (y + kHalfMax) * kSide + (x + kHalfMax); }

enum class KernelLoad {
  Ok,
  TooFewLines,  // the file ends before a line it needs (also: empty)
  BadHalfSize,  // line 1 names a negative half size
  NotText,      // a line holds a NUL byte
  NotFinite,    // a coefficient is "nan", "inf" or beyond a double's range
};

// Reads a kernel file from `in`. On success `grid` holds the file's
// coefficients within +-25 and 0 everywhere else, and *halfSize (when
// given) is the file's half size m; on any failure `grid` and *halfSize are
// left exactly as they were. Lines end with LF or CR LF; line 1 is read with
// at most 258 characters, a coefficient line with at most 320 (any double
// as FormatKernelFile writes it), the rest of a longer one as the next line,
// so memory and time stay small whatever the file. Line 1: blanks, an optional sign
// and decimal digits (no digits: 0; more than an int holds: INT_MAX, which
// no file can fill). A coefficient line: its leading decimal number, or 0
// when the line starts with anything else.
MV_CLASS_EXPORT KernelLoad ParseKernelFile(std::istream& in, KernelGrid* grid, int* halfSize = nullptr);

// The file's text for half size n (0..25): "%d\n", then each coefficient
// as "%lf\n" would write it in the C locale.
MV_CLASS_EXPORT std::string FormatKernelFile(const KernelGrid& grid, int n);

// The name the file dialogs propose after `path` was loaded or saved: the
// file's own name without its folder, its extension kept (k.dat stays k.dat).
MV_CLASS_EXPORT std::string ProposedKernelName(const std::string& path);

}  // namespace mvkernel
