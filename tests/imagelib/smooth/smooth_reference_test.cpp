// The filters against independent references in Debian's Python: the rank
// filters against scipy.ndimage (exact), the box average and the Gaussian
// against float64 arithmetic in the order the filters define (window total or
// weighted sum, times the normalising gain, plus the offset, truncated toward
// zero, low 8 or 16 bits kept). Interior pixels only.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gray_samples.h"
#include "image_builder.h"
#include "mvsmooth.h"
#include "reference_tools.h"
#include "smooth_calls.h"

namespace {

using mvtest::Sample;
using mvtest::TestImage;

// For each line of the case file: reads the packed samples of an image of
// width x height (8 or 16 bits, little-endian) and writes the result of one
// operation in the same form.
const char* kReference = R"PY(
import math, sys
import numpy as np
from scipy import ndimage

def run(src, dst, width, height, bits, op, size, sigma, linear, gain, offset):
  width, height, bits, size = int(width), int(height), int(bits), int(size)
  sigma, linear, gain, offset = float(sigma), int(linear), float(gain), float(offset)
  dtype = np.uint8 if bits == 8 else np.uint16
  img = np.fromfile(src, dtype=dtype).reshape(height, width)
  mask = 0xFF if bits == 8 else 0xFFFF
  h = size // 2
  H, W = height - 2 * h, width - 2 * h
  # Window of output (y, x): rows y - h .. y - h + size - 1, the same for columns.
  def shifted(i, j):
      return img[i:i + H, j:j + W]

  if op in ('median', 'minimum', 'maximum'):
      f = {'median': ndimage.median_filter, 'minimum': ndimage.minimum_filter,
           'maximum': ndimage.maximum_filter}[op]
      out = f(img, size=size, mode='nearest')[h:h + H, h:h + W].astype(np.int64)
  else:
      if op == 'average':
          acc = np.zeros((H, W), dtype=np.int64)
          for i in range(size):
              for j in range(size):
                  acc += shifted(i, j)
          acc = acc.astype(np.float64)
          norm = float(size * size)
      else:
          g = 2.0 * sigma * sigma
          table = [1.0 if g == 0.0 else math.exp(-k / g) for k in range(2 * h * h + 1)]
          weights = [table[(x * x) + (y * y)] for y in range(-h, size - h) for x in range(-h, size - h)]
          norm = 0.0
          for w in weights:
              norm += w
          acc = np.zeros((H, W), dtype=np.float64)
          for i in range(size):
              for j in range(size):
                  acc = acc + weights[i * size + j] * shifted(i, j).astype(np.float64)
      factor = (gain if linear else 1.0) / norm
      v = acc * factor + offset
      out = np.trunc(v).astype(np.int64)
  (out & mask).astype(dtype).tofile(dst)

for line in open(sys.argv[1]):
  run(*line.split())
)PY";

struct Case {
  const char* op;
  int bits;
  int size;
  double sigma;
  int linear;
  double gain, offset;
  int uniform = -1;  // the value of every sample, or -1 for random samples
};

// Cases run through our filters as they are added and through the
// reference all at once (one interpreter start for the lot).
class Batch {
 public:
  void Add(const Case& c, std::mt19937& rng) {
    Run run{c, TestImage(kWidth, kHeight, c.bits), TestImage(kWidth, kHeight, c.bits)};
    mvtest::RandomSamples(run.src, rng, c.bits == 8 ? 255 : 65535);
    if (c.uniform >= 0)
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) mvtest::SetSample(run.src, x, y, static_cast<unsigned>(c.uniform));
    tag_POSTPROC post = smoothtest::Plain();
    post.DoLinear = c.linear;
    post.Gain = c.gain;
    post.Offset = c.offset;
    const std::string op = c.op;
    int32_t rc = -100;
    if (op == "gaussian") {
      rc = SMOOTH_GaussianFilter(&run.src.desc, run.dst.data(), run.src.data(), c.sigma, c.size, &post);
    } else {
      for (const auto& f : smoothtest::kFilters)
        if (op == f.name) rc = f.run(&run.src.desc, run.dst.data(), run.src.data(), c.size, &post);
    }
    EXPECT_EQ(rc, 0) << op;
    const size_t k = runs_.size();
    mvtest::WriteBytes(In(k), Packed(run.src));
    char line[512];
    std::snprintf(line, sizeof line, "%s %s %d %d %d %s %d %.17g %d %.17g %.17g\n", In(k).c_str(), Out(k).c_str(),
                  kWidth, kHeight, c.bits, c.op, c.size, c.sigma, c.linear, c.gain, c.offset);
    lines_ += line;
    runs_.push_back(std::move(run));
  }

  void Check() {
    mvtest::WriteBytes(dir_.file("cases"), std::vector<uint8_t>(lines_.begin(), lines_.end()));
    std::string output;
    ASSERT_EQ(mvtest::RunPython(kReference, {dir_.file("cases")}, &output), 0) << output;
    for (size_t k = 0; k < runs_.size(); ++k) Compare(runs_[k], mvtest::ReadBytes(Out(k)));
  }

 private:
  static constexpr int kWidth = 101, kHeight = 31;  // rows wide enough for the row loops
  struct Run {
    Case c;
    TestImage src, dst;
  };

  std::string In(size_t k) const { return dir_.file("in" + std::to_string(k)); }
  std::string Out(size_t k) const { return dir_.file("out" + std::to_string(k)); }

  static std::vector<uint8_t> Packed(const TestImage& img) {
    std::vector<uint8_t> packed;
    for (int y = 0; y < img.desc.height; ++y)
      for (int x = 0; x < img.desc.width; ++x) {
        const unsigned v = Sample(img, x, y);
        packed.push_back(static_cast<uint8_t>(v));
        if (img.desc.bitsPerSample == 16) packed.push_back(static_cast<uint8_t>(v >> 8));
      }
    return packed;
  }

  static void Compare(const Run& run, const std::vector<uint8_t>& expected) {
    const Case& c = run.c;
    const int h = c.size / 2;
    const int outW = kWidth - 2 * h, outH = kHeight - 2 * h;
    ASSERT_EQ(expected.size(), static_cast<size_t>(outW * outH * c.bits / 8)) << c.op;
    int wrong = 0;
    for (int y = 0; y < outH; ++y) {
      for (int x = 0; x < outW; ++x) {
        const size_t at = static_cast<size_t>((y * outW + x) * c.bits / 8);
        const unsigned want = c.bits == 16 ? expected[at] | (expected[at + 1] << 8) : expected[at];
        const unsigned got = Sample(run.dst, x + h, y + h);
        if (got != want && ++wrong < 5)
          ADD_FAILURE() << c.op << " " << c.bits << " bits size " << c.size << " at " << x + h << "," << y + h
                        << ": " << got << " != " << want;
      }
    }
    EXPECT_EQ(wrong, 0) << c.op << " " << c.bits << " bits size " << c.size;
  }

  mvtest::TempDir dir_;
  std::string lines_;
  std::vector<Run> runs_;
};

TEST(SmoothReference, RankFiltersAgainstScipy) {
  std::mt19937 rng(21);
  Batch batch;
  for (const char* op : {"median", "minimum", "maximum"})
    for (int bits : {8, 16})
      for (int size : {3, 4, 5, 7}) batch.Add({op, bits, size, 0.0, 0, 1.0, 0.0}, rng);
  batch.Check();
}

TEST(SmoothReference, BoxAverageAndGaussianAgainstFloat64) {
  std::mt19937 rng(22);
  Batch batch;
  for (int bits : {8, 16}) {
    for (int size : {3, 4, 7, 9}) {
      batch.Add({"average", bits, size, 0.0, 0, 1.0, 0.0}, rng);
      batch.Add({"average", bits, size, 0.0, 1, 1.7, -3.2}, rng);
    }
    for (int size : {3, 4, 5}) {
      batch.Add({"gaussian", bits, size, 0.8, 0, 1.0, 0.0}, rng);
      batch.Add({"gaussian", bits, size, 1.5, 1, 2.5, 0.25}, rng);
    }
  }
  // Uniform images, where the product of the weights' sum and its rounded
  // reciprocal decides between v and v - 1.
  for (int value : {1, 5, 100})
    for (int size : {3, 5, 7, 9, 27, 29}) {
      batch.Add({"average", 8, size, 0.0, 0, 1.0, 0.0, value}, rng);
      for (double sigma : {0.5, 1.0, 2.0, 3.3}) batch.Add({"gaussian", 16, size, sigma, 0, 1.0, 0.0, value}, rng);
    }
  batch.Check();
}

}  // namespace
