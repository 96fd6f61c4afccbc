// A long session: round after round the user opens a file, runs every
// function the image allows, undoes and redoes all of it, saves and opens
// the saved file again. After the last round the process holds no more
// memory than after the first, within a small bound: nothing grows with
// use.
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count (gcc ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <array>
#include <string>
#include <vector>

#include "frontends_fixture.h"
#include "mvplatform/memblock.h"

namespace {
using namespace frontendstest;

constexpr int kRounds = 300;

// Bytes the process has allocated and not freed.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}
constexpr std::array<int, 7> kTypes = {1, 8, 16, 24, 32, 48, 64};

// BMP holds the 8-bit kinds, TIFF the others; raw files every third round.
int FormatFor(int type, int round) {
  if (round % 3 == 2 && type != 1) return 0;
  return type == 1 || type == 8 || type == 24 ? 1 : 2;
}

class LongSession : public FrontEndsTest {
 protected:
  // An image of the type as a file of the format.
  std::string MakeFile(int type, int format) {
    const int bits = type == 16 || type == 48 || type == 64 ? 16 : 8;
    const int channels = type == 1 ? 1 : type / bits;
    CMovraImg image = Pattern(9, 7, bits, channels == 1 ? 0 : channels == 3 ? 3 : 5, type);
    if (type == 1)
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) image.RowPtr(y)[x] = (x * y) % 3 ? 255 : 0;
    image.SetType(type);
    const std::string path = Path(("start-" + std::to_string(type) + "-" + std::to_string(format)).c_str());
    EXPECT_EQ(image.Save(path.c_str(), format), 0);
    return path;
  }

  // Opens a file; raw files as `width` x `height` pixels of the type.
  int Open(const std::string& path, int format, int type, int width, int height) {
    front->AskRawDesc = [=](const std::string&, tag_IMAGEDESC& desc) {
      const int bits = type == 16 || type == 48 || type == 64 ? 16 : 8;
      const int channels = type == 1 ? 1 : type / bits;
      desc.width = width, desc.height = height, desc.bitsPerSample = static_cast<uint16_t>(bits);
      desc.colourType = static_cast<uint16_t>(channels == 1 ? 0 : channels == 3 ? 3 : 5);
      desc.planar = 0, desc.byteOrder = 0;
      return 0;
    };
    return front->OpenFile(path, format);
  }

  void Round(int round) {
    const size_t i = static_cast<size_t>(round) % kTypes.size();
    const int format = FormatFor(kTypes[i], round);
    ASSERT_EQ(Open(files[i][format], format, kTypes[i], 9, 7), 0);
    for (int f = 2; f < kFirstUserFuncId; ++f) {
      if (!doc->CanExecute(f)) continue;
      const int rc = doc->ActionExecute(f);
      // The edge library has no Robinson, template Prewitt or Kirsch operator.
      EXPECT_TRUE(rc == 0 || (f >= 20 && f <= 22 && rc == -999)) << "function " << f << ": " << rc;
    }
    while (doc->CanExecute(0)) ASSERT_EQ(doc->ActionExecute(0), 0);
    while (doc->CanExecute(1)) ASSERT_EQ(doc->ActionExecute(1), 0);
    const CMovraImg saved = *doc->Current()->GetMain();
    const tag_IMAGEDESC& d = saved.GetDesc();
    const int outFormat = FormatFor(saved.GetType(), round);
    const std::string out = Path("session");
    ASSERT_EQ(front->SaveFile(out, outFormat), 0);
    ASSERT_EQ(Open(out, outFormat, saved.GetType(), d.width, d.height), 0);
    EXPECT_EQ(Rows(*doc->Current()->GetMain()), Rows(saved));
    EXPECT_EQ(doc->Current()->GetMain()->GetType(), saved.GetType());
    // What the test itself keeps must not grow.
    messages.clear();
    recorder.Clear();
  }

  std::array<std::array<std::string, 3>, kTypes.size()> files;
};

TEST_F(LongSession, MemoryInUseStaysWhereTheFirstRoundLeftIt) {
  prm->ChMixer.ChNumOut = 1;
  prm->ReCanvas.NewWidth = 8, prm->ReCanvas.NewHeight = 6;
  for (size_t i = 0; i < kTypes.size(); ++i)
    for (int format : {0, 1, 2})
      if (format == FormatFor(kTypes[i], 0) || format == FormatFor(kTypes[i], 2)) files[i][format] = MakeFile(kTypes[i], format);

  // Two rounds of every type first: whatever is made once (caches, tables)
  // is made by then.
  for (int round = 0; round < 2 * static_cast<int>(kTypes.size()); ++round) ASSERT_NO_FATAL_FAILURE(Round(round));
  const size_t firstBytes = HeapInUse();
  const size_t firstBlocks = MemBlocksInUse();
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_NO_FATAL_FAILURE(Round(round));
    if (HasFailure()) return;
  }
  EXPECT_EQ(MemBlocksInUse(), firstBlocks);
  const size_t lastBytes = HeapInUse();
  EXPECT_LT(lastBytes, firstBytes + 64 * 1024) << "from " << firstBytes << " to " << lastBytes << " bytes";
}

}  // namespace
