// The result grids of random images against numpy and scipy: every
// projection and every feature, as the CSV file holds them.
#include "mvanalisys.h"  // before Qt, whose `slots` macro it would meet

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "movra_image_builder.h"
#include "mvdialogs/resulttable.h"
#include "mvplatform/csvfile.h"
#include "mvwrappers/wrappers.h"
#include "reference_tools.h"

namespace {

// Rebuilds the whole grid from the image and compares it line by line.
const char* const kReference = R"PY(
import sys, math
import numpy as np
from scipy import ndimage
raw, csv, kind, w, h, two = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), sys.argv[6] == '1'
img = np.fromfile(raw, dtype=np.uint8).reshape(h, w)
got = open(csv, encoding='cp932').read().split('\n')
assert got[-1] == '', 'the last line ends'
got = got[:-1]
def f3(v, absent=False):
    return '' if absent or v == 0.0 else '%.3f' % v
def n(v):
    return '' if v == 0 else str(int(v))
if kind == 'loc':
    want = ['"座標","画素数(X)","画素値(X)","画素数(Y)","画素値(Y)"']
    cc, cs = np.count_nonzero(img, axis=0), img.sum(axis=0, dtype=np.uint64) % 2**32
    rc, rs = np.count_nonzero(img, axis=1), img.sum(axis=1, dtype=np.uint64) % 2**32
    for r in range(max(w, h)):
        cells = [str(r)]
        cells += [n(cc[r]), n(cs[r])] if r < w else ['', '']
        cells += [n(rc[r]), n(rs[r])] if r < h else ['', '']
        want.append(','.join(cells))
else:
    header = ['画素値', '面積', '左端', '上端', '右端', '下端', 'フェレ径(X)', 'フェレ径(Y)', '重心int(X)', '重心int(Y)',
              '重心(X)', '重心(Y)', '4連結境界数', '8連結境界数', '1次ﾓｰﾒﾝﾄ(X,原点基準)', '1次ﾓｰﾒﾝﾄ(Y,原点基準)',
              '2次ﾓｰﾒﾝﾄ(X,原点基準)', '2次ﾓｰﾒﾝﾄ(Y,原点基準)', '傾き(原点)', '2次ﾓｰﾒﾝﾄ(X,重心基準)', '2次ﾓｰﾒﾝﾄ(Y,重心基準)', '傾き(重心)']
    want = [','.join('"%s"' % c for c in header)]
    labels = img.astype(np.int32) + 1
    boxes = ndimage.find_objects(labels, max_label=256)
    centres = ndimage.center_of_mass(np.ones_like(img), labels, range(1, 257))
    pad = np.pad(img.astype(np.int32), 1, constant_values=-1)
    border = np.zeros_like(img, dtype=bool)
    border[0, :] = border[-1, :] = border[:, 0] = border[:, -1] = True
    def differs(offsets):
        d = np.zeros_like(img, dtype=bool)
        for dy, dx in offsets:
            d |= pad[1 + dy:1 + dy + h, 1 + dx:1 + dx + w] != img
        return d | border
    out8 = differs([(dy, dx) for dy in (-1, 0, 1) for dx in (-1, 0, 1) if (dy, dx) != (0, 0)])
    out4 = differs([(-1, 0), (0, -1), (0, 1), (1, 0)])
    k = 28.64788975654116
    levels = [0, 255] if two else range(256)
    for row, v in enumerate(levels):
        ys, xs = np.nonzero(img == v)  # row order
        cnt = len(ys)
        absent = cnt == 0
        cells = [str(row), n(cnt)]
        if absent:
            cells += [''] * 8
        else:
            sy, sx = boxes[v]
            x0, x1, y0, y1 = sx.start, sx.stop - 1, sy.start, sy.stop - 1
            half = (cnt + 1) // 2 - 1
            cx = sorted(zip(xs, ys))[half][0]
            cells += [str(x0), str(y0), str(x1), str(y1), str(x1 - x0 + 1), str(y1 - y0 + 1), str(cx), str(ys[half])]
        gy, gx = (0.0, 0.0) if absent else centres[v]
        cells += [f3(gx, absent), f3(gy, absent)]
        cells += [n(np.count_nonzero(out8 & (img == v))), n(np.count_nonzero(out4 & (img == v)))]
        sx1, sy1 = float(xs.sum()), float(ys.sum())
        sx2, sy2, sxy = float((xs.astype(np.int64) ** 2).sum()), float((ys.astype(np.int64) ** 2).sum()), float((xs.astype(np.int64) * ys).sum())
        cells += [f3(sx1, absent), f3(sy1, absent), f3(sx2, absent), f3(sy2, absent)]
        angle = 0.0 if (sxy == 0 and sx2 - sy2 == 0) else math.atan2(2 * sxy, sx2 - sy2) * k
        cells.append(f3(angle, absent))
        if absent:
            cells += ['', '', '']
        else:
            mx, my = sx1 / cnt, sy1 / cnt
            gxx = gyy = gxy = 0.0
            for x, y in zip(xs, ys):  # in row order, as the scan adds them
                dx, dy = x - mx, y - my
                gxx += dx * dx
                gyy += dy * dy
                gxy += dx * dy
            g = 0.0 if (gxy == 0 and gxx - gyy == 0) else math.atan2(2 * gxy, gxx - gyy) * k
            cells += [f3(gxx), f3(gyy), f3(g)]
        want.append(','.join(cells))
assert len(got) == len(want), (len(got), len(want))
for i, (a, b) in enumerate(zip(got, want)):
    assert a == b, (i, a, b)
print('ok', len(got))
)PY";

// Fixture whose temporary folder holds the two files that each check hands to the Python script;
// the files live only as long as the test.
class Reference : public ::testing::Test {
 protected:
  // Passing kind "loc" makes the script compare the projection table, and any other kind the
  // per-level feature table. The last script argument is "1" for images of type 1, so only levels
  // 0 and 255 get rows.
  void Check(const CMovraImg& img, const std::string& csv, const char* kind) {
    const tag_IMAGEDESC& d = img.GetDesc();
    std::vector<uint8_t> bytes;
    // Samples are narrowed to one byte each because the script reads the raw file as uint8 and
    // reshapes it to height rows of width. The byte count must therefore be exactly width times
    // height.
    for (uint16_t v : mvtest::SamplesOf(img)) bytes.push_back(static_cast<uint8_t>(v));
    const std::string raw = dir.file("img.raw"), out = dir.file("grid.csv");
    mvtest::WriteBytes(raw, bytes);
    // The script decodes the CSV as cp932 and asserts that its last line ends with a line break. A
    // grid that is written without that final end fails here, even if every cell matches.
    ASSERT_EQ(CsvFileWrite(out, csv), 0);
    std::string said;
    const int rc = mvtest::RunPython(kReference,
                                     {raw, out, kind, std::to_string(d.width), std::to_string(d.height),
                                      img.GetType() == 1 ? "1" : "0"},
                                     &said);
    // The script exits nonzero on the first assertion it fails, and its output names the index and
    // both texts of the first differing line. Printing that output is what locates a mismatch.
    EXPECT_EQ(rc, 0) << said;
  }
  mvtest::TempDir dir;
};

// The seed fixes the samples, so a failing grid repeats on every run. For type 1, each sample
// below limit / 3 becomes 255 and every other sample becomes 0. With limit 9, values 0 to 2 give
// 255 and 3 to 8 give 0.
CMovraImg RandomImage(int width, int height, int limit, unsigned seed, int type = 8) {
  std::mt19937 rng(seed);
  auto samples = mvtest::RandomSamples(rng, static_cast<size_t>(width) * height, limit);
  if (type == 1)
    for (auto& s : samples) s = s < limit / 3 ? 255 : 0;
  CMovraImg img;
  mvtest::MakeMovraImage(img, width, height, 8, 1, samples);
  img.SetType(type);
  return img;
}

TEST_F(Reference, ProjectionsMatchNumpy) {
  struct Case {
    int width, height, limit;
  };
  // The first case is wider than it is tall, so its last rows have blank Y cells in the script's
  // expected text. The second is taller than it is wide and has only three levels, so it exercises
  // blank X cells and small sums.
  for (const Case& c : {Case{53, 37, 256}, Case{19, 64, 3}}) {
    const CMovraImg img = RandomImage(c.width, c.height, c.limit, 11);
    tag_ANALYLOCPRM r{0xF, {}, 0, 0, c.width, c.height};
    // The result buffer filled here is read by LocationTable while Check's arguments are built. It
    // is freed only after that CSV text exists.
    ASSERT_EQ(FnAnalyLocation(&img, nullptr, &r), 0);
    Check(img, LocationTable(r).Csv(), "loc");
    ANALY_FreeByLocationBuffer(r.Result);
  }
}

TEST_F(Reference, FeaturesMatchNumpyAndScipy) {
  struct Case {
    int width, height, limit, type;
  };
  // Few levels (many pixels each, the rest absent), all levels, two-level.
  for (const Case& c : {Case{61, 43, 12, 8}, Case{40, 40, 256, 8}, Case{33, 21, 9, 1}}) {
    const CMovraImg img = RandomImage(c.width, c.height, c.limit, 23, c.type);
    // The third field is 2 for two-level images and 256 otherwise. This matches the script, which
    // expects one row per level in [0, 255] or in range(256).
    tag_ANALYCOLPRM r{0xFFF, {}, c.type == 1 ? 2 : 256};
    // A nonzero return would leave no result to tabulate, so the loop stops before the table is
    // built or the buffer is freed.
    ASSERT_EQ(FnAnalyColor(&img, nullptr, &r), 0);
    Check(img, ColorTable(r).Csv(), "col");
    ANALY_FreeByColorBuffer(r.Result);
  }
}

}  // namespace
