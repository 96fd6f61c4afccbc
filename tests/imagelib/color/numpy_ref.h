// An independent reference: a numpy script over source images. For each
// image the script sees `src` as an (h, w, ch) array of its depth, its
// `w`, `h`, `bits`, `ch` and the extra `args`; it leaves the expected
// samples, without row padding, in `out`. The results of all images come
// back one after another. Float results are truncated toward zero and their
// low bits kept by `store(values, bits)`.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "image_builder.h"
#include "reference_tools.h"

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

inline std::vector<uint8_t> NumpyReference(const std::string& body, const std::vector<const mvtest::TestImage*>& images,
                                           const std::vector<std::string>& args = {}) {
  mvtest::TempDir dir;
  const std::string out = dir.file("out.raw");
  std::ostringstream shapes;
  for (size_t i = 0; i < images.size(); ++i) {
    const auto& d = images[i]->desc;
    const std::string in = dir.file("src" + std::to_string(i) + ".raw");
    mvtest::WriteBytes(in, Packed(*images[i]));
    shapes << in << "," << d.width << "," << d.height << "," << d.bitsPerSample << "," << d.channels << ";";
  }
  std::string indented;
  std::istringstream lines(body);
  for (std::string line; std::getline(lines, line);) indented += "    " + line + "\n";
  const std::string script = R"(import sys
import numpy as np
outp, shapes, args = sys.argv[1], sys.argv[2], sys.argv[3:]
def store(values, bits):
    v = np.trunc(np.asarray(values, dtype=np.float64)).astype(np.int64)
    return (v & ((1 << bits) - 1)).astype(np.uint8 if bits == 8 else np.dtype('<u2'))
def compute(src, w, h, bits, ch):
)" + indented + R"(    return np.ascontiguousarray(out).tobytes()
results = []
for shape in shapes.split(';')[:-1]:
    path, w, h, bits, ch = shape.split(',')
    w, h, bits, ch = int(w), int(h), int(bits), int(ch)
    dt = np.uint8 if bits == 8 else np.dtype('<u2')
    results.append(compute(np.fromfile(path, dtype=dt).reshape(h, w, ch), w, h, bits, ch))
open(outp, 'wb').write(b''.join(results))
)";
  std::vector<std::string> all = {out, shapes.str()};
  all.insert(all.end(), args.begin(), args.end());
  std::string printed;
  const int status = mvtest::RunPython(script, all, &printed);
  EXPECT_EQ(status, 0) << printed;
  return mvtest::ReadBytes(out);
}

inline std::vector<const mvtest::TestImage*> Pointers(const std::vector<mvtest::TestImage>& images) {
  std::vector<const mvtest::TestImage*> out;
  for (const auto& image : images) out.push_back(&image);
  return out;
}

inline std::vector<uint8_t> NumpyReference(const std::string& body, const mvtest::TestImage& src,
                                           const std::vector<std::string>& args = {}) {
  return NumpyReference(body, std::vector<const mvtest::TestImage*>{&src}, args);
}

}  // namespace colortest
