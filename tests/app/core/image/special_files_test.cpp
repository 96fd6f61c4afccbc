// Every image reader refuses what is not a regular file (a pipe, a
// directory, a socket, a device) with its own read failure, without
// blocking, and the image already held stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mvimage/movraimg.h"
#include "mvimage/mvimage.h"
#include "mvimage/mvrimg.h"
#include "reference_tools.h"
#include "special_files.h"
#include "zrtiff.h"

namespace {

using mvtest::SpecialKind;

// One reader under test. name labels the trace, suffix gives the special file the extension the
// reader expects, and refused is the exact return code the reader must give for a special file.
struct Reader {
  const char* name;
  const char* suffix;
  // The reader's answer for the file, with the held image as its target.
  std::function<int(const char* path, CMovraImg& held)> read;
  // For RawSize the expected answer is 0, the size GetFileSizeOf reports for a file it cannot
  // read.
  int refused;
};

std::vector<Reader> Readers() {
  return {
      {"BmpRows", "bmp", [](const char* p, CMovraImg& held) { return held.Load(p, 1); }, -4},
      {"Tiff", "tif", [](const char* p, CMovraImg& held) { return held.Load(p, 2); }, -4},
      {"Raw", "raw", [](const char* p, CMovraImg& held) { return held.Load(p, 0, 4, 3, 8, 0, 0, 0); }, -311},
      {"BmpDib", "bmp",
       [](const char* p, CMovraImg&) {
         CMvrImg dib;
         return dib.LoadBmp(p);
       },
       -4},
      {"BmpFile", "bmp",
       [](const char* p, CMovraImg&) {
         // LoadBmpFile gives a block or null. Null is turned into -1 so it compares as an int, and
         // a block that was loaded is freed.
         HMEMBLOCK block = LoadBmpFile(p);
         if (block == nullptr) return -1;
         MemFree(block);
         return 0;
       },
       -1},
      {"RawRows", "raw",
       [](const char* p, CMovraImg&) {
         uint8_t rows[4 * 8] = {};
         return static_cast<int>(ReadRawImage(p, 4, 3, rows, 0, 0));
       },
       -311},
      {"IsTiff", "tif", [](const char* p, CMovraImg&) { return static_cast<int>(QELTIFF_IsTiffFile(p)); }, -1},
      {"TiffTags", "tif",
       [](const char* p, CMovraImg&) {
         TagInfo* tags = nullptr;
         const int rc = QELTIFF_GetTagInfo(p, &tags);
         if (tags != nullptr) QELTIFF_Free(tags);
         // Any negative result of QELTIFF_GetTagInfo is folded into -2, so the expectation does
         // not depend on which failure happened. Tags are freed whatever rc is.
         return rc < 0 ? -2 : rc;
       },
       -2},
      // The raw description's size check: no file to read (-333 there).
      {"RawSize", "raw", [](const char* p, CMovraImg&) { return static_cast<int>(GetFileSizeOf(p)); }, 0},
  };
}

class ImageReadersOnASpecialFile : public ::testing::TestWithParam<SpecialKind> {};

TEST_P(ImageReadersOnASpecialFile, RefuseItAtOnceAndKeepTheImage) {
  for (const Reader& reader : Readers()) {
    SCOPED_TRACE(reader.name);
    // Each reader gets a fresh TempDir, so it meets a newly made special file and not one that an
    // earlier reader already opened or drained.
    mvtest::TempDir dir;
    const std::string path = dir.file(std::string("x.") + reader.suffix);
    ASSERT_TRUE(mvtest::MakeSpecialFile(GetParam(), path));
    CMovraImg held;
    // The held image is 5x2 of type 8 with a marker byte of 123 at row 1, column 4. The checks
    // after the read confirm that all four survive the refusal.
    ASSERT_EQ(held.CreateTyped(5, 2, 8), 0);
    held.RowPtr(1)[4] = 123;
    int rc = 0;
    // Running the read under FinishesInTime makes a reader that blocks on a pipe or device fail
    // the test instead of hanging it.
    EXPECT_TRUE(mvtest::FinishesInTime([&] { rc = reader.read(path.c_str(), held); }, {path}))
        << "the reader blocked";
    EXPECT_EQ(rc, reader.refused);
    ASSERT_TRUE(held.HasImage());
    EXPECT_EQ(held.GetType(), 8);
    EXPECT_EQ(held.GetDesc().width, 5);
    EXPECT_EQ(held.GetDesc().height, 2);
    EXPECT_EQ(held.RowPtr(1)[4], 123);
    // The special file must still be of its kind, so a reader that replaced or removed it fails
    // here.
    EXPECT_TRUE(mvtest::IsSpecialFile(GetParam(), path));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImageReadersOnASpecialFile, ::testing::ValuesIn(mvtest::AllSpecialKinds()),
                         [](const auto& info) { return std::string(mvtest::SpecialKindName(info.param)); });

}  // namespace
