// An independent reference: a numpy script over the source image. The
// script sees `src` as an (h, w, channels) array of its depth and `args`
// (the extra arguments); it leaves the expected samples, without row
// padding, in `out`. Float results are truncated toward zero and their low
// bits kept by `store(values, bits)`.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference_tools.h"
#include "image_builder.h"

namespace colortest {

// The samples of an image without row padding, as bytes.
inline std::vector<uint8_t> Packed(const mvtest::TestImage& image) {
  const auto& d = image.desc;
  const size_t rowBytes = static_cast<size_t>(d.width) * d.channels * d.bitsPerSample / 8;
  std::vector<uint8_t> out;
  for (int y = 0; y < d.height; ++y) {
    const uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * d.stride;
    out.insert(out.end(), row, row + rowBytes);
  }
  return out;
}

inline std::vector<uint8_t> NumpyReference(const std::string& body, const mvtest::TestImage& src,
                                           const std::vector<std::string>& args = {}) {
  mvtest::TempDir dir;
  const std::string in = dir.file("src.raw");
  const std::string out = dir.file("out.raw");
  mvtest::WriteBytes(in, Packed(src));
  const auto& d = src.desc;
  std::vector<std::string> all = {in,
                                  out,
                                  std::to_string(d.width),
                                  std::to_string(d.height),
                                  std::to_string(d.bitsPerSample),
                                  std::to_string(d.channels)};
  all.insert(all.end(), args.begin(), args.end());
  const std::string prelude = R"(import sys
import numpy as np
inp, outp, w, h, bits, ch = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:7])
args = sys.argv[7:]
dt = np.uint8 if bits == 8 else np.dtype('<u2')
src = np.fromfile(inp, dtype=dt).reshape(h, w, ch)
def store(values, bits):
    v = np.trunc(np.asarray(values, dtype=np.float64)).astype(np.int64)
    return (v & ((1 << bits) - 1)).astype(np.uint8 if bits == 8 else np.dtype('<u2'))
)";
  const std::string epilogue = "\nnp.ascontiguousarray(out).tofile(outp)\n";
  std::string printed;
  const int status = mvtest::RunPython(prelude + body + epilogue, all, &printed);
  EXPECT_EQ(status, 0) << printed;
  return mvtest::ReadBytes(out);
}

}  // namespace colortest
