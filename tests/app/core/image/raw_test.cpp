/*
 * Checks raw pixel files. LoadRaw reads 8- or 16-bit gray, three- or four-channel rows,
 * interleaved or planar and in either byte order, into working rows, and the result is compared
 * with files a numpy script generates. SaveRaw must write those rows back interleaved and
 * little-endian. RawLayoutCode maps bits, colour type and planarity to the codes 0 to 9, or 10 for
 * kinds it has no layout for. Further tests cover the reader's and writer's error codes and
 * GetFileSizeOf around the 4 GiB boundary.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "image_test_util.h"
#include "mvimage/mvimage.h"
#include "mvimage/mvrimg.h"
#include "reference_tools.h"

namespace {

using mvtest::ReadBytes;
using mvtest::RunPython;
using mvtest::TempDir;
using mvtest::WriteBytes;

// For every layout and byte order, in d/<code>-<big>/: the raw file (in.raw),
// the rows the image must hold (mem.bin: B, G, R / Y, M, C, K, little-endian,
// padded to 4 bytes) and the interleaved little-endian file that saving gives
// (out.raw).
const char* kMakeRaw = R"PY(
import os, sys
import numpy as np
d, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
layouts = [(0, 8, 1, 0), (1, 8, 3, 0), (2, 8, 4, 0), (3, 8, 3, 1), (4, 8, 4, 1),
           (5, 16, 1, 0), (6, 16, 3, 0), (7, 16, 4, 0), (8, 16, 3, 1), (9, 16, 4, 1)]
rng = np.random.default_rng(5)
for code, bits, ch, planar in layouts:
    for big in (0, 1):
        out = '%s/%d-%d' % (d, code, big)
        os.mkdir(out)
        dt = np.uint8 if bits == 8 else np.uint16
        a = rng.integers(0, 1 << bits, (h, w, ch)).astype(dt)   # file order: R, G, B / C, M, Y, K
        f = a.astype(a.dtype.newbyteorder('>' if big else '<'))
        (np.ascontiguousarray(f.transpose(2, 0, 1)) if planar else f).tofile(out + '/in.raw')
        m = a.copy()
        if ch >= 3:
            m[..., [0, 1, 2]] = a[..., [2, 1, 0]]
        row = m.reshape(h, -1).astype('<u2' if bits == 16 else np.uint8).view(np.uint8)
        stride = (row.shape[1] + 3) // 4 * 4
        np.pad(row, ((0, 0), (0, stride - row.shape[1]))).tofile(out + '/mem.bin')
        a.astype('<u2' if bits == 16 else np.uint8).tofile(out + '/out.raw')
)PY";

struct Layout { int code, bits, colour, channels, planar; };

// The table's codes match the order of layouts in the script, which writes one folder per code and
// byte order.
TEST(RawFiles, AllTenLayoutsAgainstNumpyAndInterleavedWriteBack) {
  const Layout layouts[] = {{0, 8, 0, 1, 0},  {1, 8, 3, 3, 0},  {2, 8, 5, 4, 0},  {3, 8, 3, 3, 1},
                            {4, 8, 5, 4, 1},  {5, 16, 0, 1, 0}, {6, 16, 3, 3, 0}, {7, 16, 5, 4, 0},
                            {8, 16, 3, 3, 1}, {9, 16, 5, 4, 1}};
  const int w = 5, h = 3;
  TempDir files;
  std::string log;
  ASSERT_EQ(RunPython(kMakeRaw, {files.path(), std::to_string(w), std::to_string(h)}, &log), 0) << log;
  for (const Layout& l : layouts) {
    for (int big : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "layout " << l.code << (big ? " big-endian" : ""));
      EXPECT_EQ(RawLayoutCode(l.bits, l.colour, l.planar), l.code);
      const std::string dir = files.file(std::to_string(l.code) + "-" + std::to_string(big));
      auto file = [&dir](const char* name) { return dir + "/" + name; };
      CMvrImg img;
      ASSERT_EQ(img.LoadRaw(file("in.raw").c_str(), w, h, l.bits, l.colour, l.planar, big), 0);
      EXPECT_EQ(img.GetDesc().bottomUp, 0);
      const std::vector<uint8_t> mem = ReadBytes(file("mem.bin"));
      // Loaded rows must match mem.bin byte for byte, padding included, and the descriptor's
      // planeSize must equal its length.
      ASSERT_EQ(mem.size(), static_cast<size_t>(img.GetDesc().planeSize));
      EXPECT_TRUE(std::equal(mem.begin(), mem.end(), img.GetBits()));
      ASSERT_EQ(img.SaveRaw(file("back.raw").c_str()), 0);
      EXPECT_EQ(ReadBytes(file("back.raw")), ReadBytes(file("out.raw")));
    }
  }
}

TEST(RawFiles, LayoutCodesOfOtherKinds) {
  // 12 bits map like 8, a single planar channel maps like an interleaved one, and planar value 2
  // counts as interleaved; colour types 1 and 7 have no layout.
  EXPECT_EQ(RawLayoutCode(12, 3, 0), 1);
  EXPECT_EQ(RawLayoutCode(16, 0, 1), 5);
  EXPECT_EQ(RawLayoutCode(8, 1, 0), 10);
  EXPECT_EQ(RawLayoutCode(16, 7, 0), 10);
  EXPECT_EQ(RawLayoutCode(8, 3, 2), 1);
}

TEST(RawFiles, ReaderCodes) {
  TempDir dir;
  const std::string path = dir.file("a.raw");
  // The file is 35 bytes, so both rows 0 and 1 read fully before the third row comes up short.
  WriteBytes(path, std::vector<uint8_t>(3 * 4 * 3 - 1, 9));  // one byte short of 3 RGB rows of 4 px
  CMvrImg img;
  EXPECT_EQ(img.LoadRaw(path.c_str(), 4, 3, 8, 3, 0, 0), -335);
  EXPECT_EQ(img.RowPtr(1)[11], 9);  // the rows before the short one were read
  EXPECT_EQ(img.LoadRaw(path.c_str(), 4, 3, 8, 3, 1, 0), -335);
  EXPECT_EQ(img.LoadRaw(dir.file("missing.raw").c_str(), 4, 3, 8, 0, 0, 0), -301);
  EXPECT_EQ(img.LoadRaw(path.c_str(), 4, 3, 8, 1, 0, 0), -101);
  EXPECT_EQ(img.LoadRaw(nullptr, 4, 3, 8, 0, 0, 0), -1);
  EXPECT_EQ(img.LoadRaw(path.c_str(), 4, 3, 4, 0, 0, 0), -1);
  EXPECT_EQ(img.LoadRaw(path.c_str(), 0, 3, 8, 0, 0, 0), -1);
  // Opening a folder gets past the open but fails the read, which gives a separate code from a
  // missing file.
  EXPECT_EQ(img.LoadRaw(dir.path().c_str(), 4, 1, 8, 0, 0, 0), -311);  // a folder cannot be read
  {
    imgtest::FailAllocations fail;
    EXPECT_EQ(img.LoadRaw(path.c_str(), 4, 3, 8, 3, 0, 0), -3);
  }
  uint8_t rows[64] = {};
  imgtest::FailAllocations fail;
  // While allocations fail, the read with 1 as the fifth argument returns -201, while the same
  // call with 0 succeeds.
  EXPECT_EQ(ReadRawImage(path.c_str(), 4, 2, rows, 1, 0), -201);
  EXPECT_EQ(ReadRawImage(path.c_str(), 4, 2, rows, 0, 0), 0);  // gray rows need no buffer
}

TEST(RawFiles, WriterRefusals) {
  CMvrImg img;
  EXPECT_EQ(img.SaveRaw("/tmp/never.raw"), -2);
  ASSERT_EQ(img.Create(8, 2, 1), 0);
  // 1-bit and 16-bit DIB rows are refused; -5 comes only once an image is valid and the path
  // cannot be written.
  EXPECT_EQ(img.SaveRaw("/tmp/never.raw"), -1);
  ASSERT_EQ(img.Create(8, 2, 16), 0);
  EXPECT_EQ(img.SaveRaw("/tmp/never.raw"), -1);  // 16-bit DIB rows are no sample rows
  ASSERT_EQ(img.CreateEx(8, 2, 8, 3, 0), 0);
  EXPECT_EQ(img.SaveRaw("/nonexistent-dir/x.raw"), -5);
  uint8_t rows[64] = {};
  EXPECT_NE(WriteRawImage("/tmp/never.raw", 4, 2, rows, 3), 0);
  // Code 3, which the table lists as planar, is refused, and so is 10, the code for kinds with no
  // layout.
  EXPECT_NE(WriteRawImage("/tmp/never.raw", 4, 2, rows, 10), 0);
}

TEST(FileSize, MissingSmallAndFourGigabytes) {
  TempDir dir;
  EXPECT_EQ(GetFileSizeOf(nullptr), 0);
  EXPECT_EQ(GetFileSizeOf(dir.file("none").c_str()), 0);
  WriteBytes(dir.file("seven"), std::vector<uint8_t>(7));
  EXPECT_EQ(GetFileSizeOf(dir.file("seven").c_str()), 7);
  // Sparse files: no disk space is used.
  for (auto [size, expected] : {std::pair<int64_t, int64_t>{(int64_t{1} << 32) - 1, (int64_t{1} << 32) - 1},
                                {int64_t{1} << 32, -1}}) {
    const std::string path = dir.file("big");
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    EXPECT_EQ(GetFileSizeOf(path.c_str()), expected);
  }
}

}  // namespace
