// Shrink, expand and custom masks on random two-level images against
// OpenCV's erode and dilate, run by Debian's Python.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mvmorphology.h"
#include "reference_tools.h"
#include "image_builder.h"

namespace {

using mvtest::TestImage;

// Each case line: name width height op expand all mask. The structuring
// element holds the selected neighbours (and the pixel itself for the "any"
// rules); OpenCV's element is not mirrored, as the templates are not.
constexpr const char* kScript = R"PY(
import sys, numpy as np, cv2
folder = sys.argv[1]
CROSS = 0x5A  # up, left, right, down in mask bits
for line in open(folder + '/cases.txt'):
    name, w, h, op, expand, allmode, mask = line.split()
    w, h, expand, allmode, mask = int(w), int(h), int(expand), int(allmode), int(mask)
    img = np.fromfile(folder + '/' + name + '.in', np.uint8).reshape(h, w)
    if op == 'shrink' or op == 'expand':
        mask, allmode, expand = mask, 0, int(op == 'expand')
    k = np.zeros((3, 3), np.uint8)
    for bit, pos in enumerate([0, 1, 2, 3, 5, 6, 7, 8]):
        if mask >> bit & 1:
            k[pos // 3, pos % 3] = 1
    if allmode:
        # every selected neighbour must hold the value
        if expand:
            out = np.maximum(img, cv2.erode(img, k, borderType=cv2.BORDER_REPLICATE))
        else:
            out = np.minimum(img, cv2.dilate(img, k, borderType=cv2.BORDER_REPLICATE))
    else:
        k[1, 1] = 1
        out = cv2.dilate(img, k) if expand else cv2.erode(img, k)
    out.tofile(folder + '/' + name + '.out')
)PY";

struct Case {
  std::string op;  // shrink, expand or custom
  int expand, all;
  uint32_t mask;
};

TEST(MorphologyReference, MatchesOpenCvErodeAndDilate) {
  std::vector<Case> cases = {{"shrink", 0, 0, 0xFF}, {"shrink", 0, 0, 0x5A}, {"expand", 1, 0, 0xFF},
                             {"expand", 1, 0, 0x5A}};
  for (uint32_t mask : {0x01u, 0x02u, 0x18u, 0x5Au, 0xA5u, 0xC3u, 0xFFu})
    for (int expand : {0, 1})
      for (int all : {0, 1}) cases.push_back({"custom", expand, all, mask});

  mvtest::TempDir dir;
  std::mt19937 rng(2024);
  std::ostringstream list;
  std::vector<std::pair<TestImage, TestImage>> runs;  // source, our result
  const std::pair<int, int> sizes[] = {{37, 23}, {70, 41}, {5, 64}};
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const auto [w, h] = sizes[i % 3];
    TestImage src(w, h);
    // Dense and sparse white so that both rules have work to do.
    src.randomise(rng, i % 2 ? std::vector<uint8_t>{0, 255, 255, 255} : std::vector<uint8_t>{0, 0, 0, 255});
    TestImage dst = src;
    int32_t rc;
    if (c.op == "shrink")
      rc = MORPH_ShrinkFilter(&src.desc, dst.data(), src.data(), c.mask == 0xFF ? 8 : 4);
    else if (c.op == "expand")
      rc = MORPH_ExpandFilter(&src.desc, dst.data(), src.data(), c.mask == 0xFF ? 8 : 4);
    else
      rc = MORPH_CustomFilter(&src.desc, dst.data(), src.data(), c.expand, c.all, c.mask);
    ASSERT_EQ(rc, 0);
    const std::string name = "c" + std::to_string(i);
    mvtest::WriteBytes(dir.file(name + ".in"), src.packed());
    list << name << ' ' << w << ' ' << h << ' ' << c.op << ' ' << c.expand << ' ' << c.all << ' ' << c.mask << '\n';
    runs.emplace_back(src, dst);
  }
  {
    std::ofstream(dir.file("cases.txt")) << list.str();
  }
  std::string output;
  ASSERT_EQ(mvtest::RunPython(kScript, {dir.path()}, &output), 0) << output;

  for (size_t i = 0; i < cases.size(); ++i) {
    const TestImage& ours = runs[i].second;
    const auto ref = mvtest::ReadBytes(dir.file("c" + std::to_string(i) + ".out"));
    const int w = ours.desc.width, h = ours.desc.height;
    ASSERT_EQ(ref.size(), static_cast<size_t>(w * h));
    int wrong = 0;
    for (int y = 1; y + 1 < h; ++y)
      for (int x = 1; x + 1 < w; ++x) wrong += ours.at(x, y) != ref[y * w + x];
    EXPECT_EQ(wrong, 0) << cases[i].op << " expand " << cases[i].expand << " all " << cases[i].all << " mask "
                        << cases[i].mask;
  }
}

}  // namespace
