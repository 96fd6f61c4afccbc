// Process: every operation against the composite library called directly,
// with the operand read from a BMP file; the refusals that leave both images
// as they were; the stored settings when no dialog is open; the images the
// host hands over checked.
#include "image_test_util.h"
#include "mvcomposite.h"
#include "plugin_fixture.h"

namespace arithtest {
namespace {

// The destination the library makes from these images and records.
std::vector<uint8_t> Expected(const mvtest::TestImage& current, mvtest::TestImage& backup, mvtest::TestImage& operand,
                              int type, const tag_POSTPROC& post) {
  mvtest::TestImage dst = current;
  EXPECT_EQ(COMPOSITE_Arithmetic(&dst.desc, dst.data(), &backup.desc, backup.data(), &operand.desc, operand.data(),
                                 type, &post),
            0);
  return dst.pixels;
}

tag_POSTPROC Post(int variant) {
  tag_POSTPROC p{};
  p.Gain = 1;
  p.ClipMax = 255;
  if (variant == 1) {  // every step but normalisation, with values that matter
    p.DoABSPrep = p.DoABSPost = p.DoLinear = p.DoClip = 1;
    p.Gain = -0.75;
    p.Offset = 300.5;
    p.ClipMin = 20;
    p.ClipMax = 230;
  } else if (variant == 2) {
    p.DoLinear = p.DoNormal = 1;
    p.Gain = 3;
  }
  return p;
}

void ExpectSamePost(const tag_POSTPROC& a, const tag_POSTPROC& b) {
  EXPECT_EQ(a.DoABSPrep, b.DoABSPrep);
  EXPECT_EQ(a.DoABSPost, b.DoABSPost);
  EXPECT_EQ(a.DoLinear, b.DoLinear);
  EXPECT_EQ(a.DoClip, b.DoClip);
  EXPECT_EQ(a.DoNormal, b.DoNormal);
  EXPECT_EQ(a.Gain, b.Gain);
  EXPECT_EQ(a.Offset, b.Offset);
  EXPECT_EQ(a.ClipMin, b.ClipMin);
  EXPECT_EQ(a.ClipMax, b.ClipMax);
}

class ProcessTest : public PluginTest {
 protected:
  // One run as the host makes it: Prepare with `file` and the operation
  // chosen and OK, then (`afterOk`) whatever happens before the run,
  // Process, PostProc. Returns Process's answer.
  int32_t Run(int function, mvtest::TestImage& current, mvtest::TestImage& backup, tag_OPTCOMMON* work,
              const std::string& file, int type, const std::function<void()>& afterOk = {}) {
    EXPECT_EQ(Prepare(function, current, backup, work, [&](ArithmeticDialog& d) { PickAndOk(d, files, file, type); }),
              0);
    if (afterOk) afterOk();
    const int32_t rc = Process(function, current, backup, work);
    EXPECT_EQ(PostProc(function, current, backup, work), 0);
    return rc;
  }
};

// The dialog takes an operand of the image's size only; another size comes
// from a file changed after OK, and follows the library's rule for pixels
// outside the operand.
TEST_F(ProcessTest, EveryOperationMatchesTheLibrary) {
  Open();
  struct OperandSize {
    int width;
    int height;
    int posts;  // post-processing variants run with it
  } sizes[] = {{13, 7, 3}, {9, 11, 1}, {20, 3, 1}};
  const std::string file = dir.file("operand.bmp");
  for (int function : {kGray, kRgb}) {
    const int channels = function == kGray ? 1 : 3;
    const auto current = MakeImage(function, 13, 7, 10 + function);
    auto backup = MakeImage(function, 13, 7, 20 + function);
    const std::string fits = dir.file("fits.bmp");
    WriteBmpWithPillow(fits, mvtest::TestImage(13, 7, 8, channels));
    for (const OperandSize& s : sizes) {
      SCOPED_TRACE(testing::Message() << "function " << function << ", operand " << s.width << "x" << s.height);
      mvtest::TestImage operand(s.width, s.height, 8, channels);
      std::mt19937 rng(30 + s.width);
      // Small values too, so that powers, logarithms and quotients vary.
      operand.randomise(rng, {0, 1, 2, 3, 5, 8, 100, 129, 200, 255});
      const std::string now = dir.file("now.bmp");
      WriteBmpWithPillow(now, operand);
      for (int variant = 0; variant < s.posts; ++variant) {
        for (int type = 0; type <= 14; ++type) {
          tag_OPTCOMMON work = Stored(function);
          work.PostProc = Post(variant);
          mvtest::TestImage dst = current;
          std::filesystem::copy_file(fits, file, std::filesystem::copy_options::overwrite_existing);
          ASSERT_EQ(
              Run(function, dst, backup, &work, file, type,
                  [&] { std::filesystem::copy_file(now, file, std::filesystem::copy_options::overwrite_existing); }),
              0)
              << type << " " << variant;
          ExpectSamePost(work.PostProc, Post(variant));
          EXPECT_EQ(dst.pixels, Expected(current, backup, operand, type, Post(variant))) << type << " " << variant;
        }
      }
    }
  }
}

// A file that changes between the dialog's OK and the run.
struct Change {
  const char* what;
  std::function<void(const std::string& path)> apply;
};

void Write(const std::string& path, const std::vector<uint8_t>& bytes) { mvtest::WriteBytes(path, bytes); }

// A 13 x 7 file of the function's depth (`other`: the other function's),
// with a core or an info header.
std::vector<uint8_t> Valid(int function, bool other = false, int headerSize = 40) {
  imgtest::BmpRecipe r;
  r.headerSize = headerSize;
  r.width = 13;
  r.height = 7;
  r.bitCount = (function == kGray) != other ? 8 : 24;
  return imgtest::MakeBmp(r);
}

// The valid file without its last `bytes` bytes.
std::function<void(const std::string&)> Cut(int function, size_t bytes) {
  return [function, bytes](const std::string& path) {
    auto f = Valid(function);
    f.resize(f.size() - bytes);
    Write(path, f);
  };
}

// The valid file with 32-bit fields of its info header (offsets from the
// header's start) set to new values.
std::function<void(const std::string&)> Patched(int function, std::vector<std::pair<size_t, uint32_t>> fields) {
  return [function, fields](const std::string& path) {
    auto f = Valid(function);
    for (auto [at, value] : fields)
      for (int i = 0; i < 4; ++i) f[14 + at + i] = static_cast<uint8_t>(value >> (8 * i));
    Write(path, f);
  };
}

TEST_F(ProcessTest, RefusalsAfterOkLeaveBothImages) {
  Open();
  for (int function : {kGray, kRgb}) {
    const std::vector<Change> changes = {
        {"deleted", [](const std::string& p) { std::filesystem::remove(p); }},
        {"empty", [](const std::string& p) { Write(p, {}); }},
        {"headers only", Cut(function, (function == kGray ? 16 : 40) * 7)},
        {"truncated", Cut(function, 1)},
        {"RLE-compressed", Patched(function, {{16, 1}})},
        {"biSizeImage too small", Patched(function, {{20, 10}})},
        {"2^31-1 x 2^31-1", Patched(function, {{4, 0x7FFFFFFF}, {8, 0x7FFFFFFF}})},
        {"top-down", Patched(function, {{8, static_cast<uint32_t>(-7)}})},
        {"an unknown header size", Patched(function, {{0, 64}})},
        {"another depth", [function](const std::string& p) { Write(p, Valid(function, true)); }},
        {"a core header of another depth", [function](const std::string& p) { Write(p, Valid(function, true, 12)); }},
    };
    for (const Change& c : changes) {
      SCOPED_TRACE(testing::Message() << "function " << function << ": " << c.what);
      const std::string file = dir.file("operand.bmp");
      Write(file, Valid(function));
      const auto current = MakeImage(function, 13, 7, 1);
      const auto backup = MakeImage(function, 13, 7, 2);
      auto dst = current, src = backup;
      tag_OPTCOMMON work = Stored(function);
      ASSERT_EQ(Prepare(function, dst, src, &work, [&](ArithmeticDialog& d) { PickAndOk(d, files, file, 0); }), 0);
      c.apply(file);
      EXPECT_EQ(Process(function, dst, src, &work), -1);
      EXPECT_EQ(dst.pixels, current.pixels);
      EXPECT_EQ(src.pixels, backup.pixels);
      EXPECT_EQ(PostProc(function, dst, src, &work), 0);
    }
  }
  EXPECT_TRUE(boxes.messages().empty());
}

// Without a dialog (none shown yet, or after PostProc) Process runs with the
// stored settings.
TEST_F(ProcessTest, WithoutADialogTheStoredSettingsServe) {
  const std::string file = dir.file("operand.bmp");
  mvtest::TestImage operand(8, 5, 8, 1);
  std::mt19937 rng(7);
  operand.randomise(rng);
  WriteBmpWithPillow(file, operand);
  struct Row {
    const char* type;  // as the INI holds it
    int code;          // the operation that runs
  } rows[] = {{"9", 9}, {"99", 14}, {"-5", 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    std::ofstream(IniPath()) << "[Gray8]\nFileName=" << file << "\nType=" << r.type << "\n";
    IniDiscard(IniPath().c_str());
    std::memset(blocks, 0, sizeof blocks);
    Open();
    const auto current = MakeImage(kGray, 8, 5, 1);
    auto backup = MakeImage(kGray, 8, 5, 2);
    auto dst = current;
    tag_OPTCOMMON work = Stored(kGray);
    EXPECT_EQ(Process(kGray, dst, backup, &work), 0);
    EXPECT_EQ(dst.pixels, Expected(current, backup, operand, r.code, work.PostProc));
    Close();
  }

  // After a run the dialog is gone; the values it handed out stay.
  const auto current = MakeImage(kGray, 8, 5, 3);
  auto backup = MakeImage(kGray, 8, 5, 4);
  auto dst = current;
  tag_OPTCOMMON work = Stored(kGray);
  work.PostProc.DoNormal = 1;
  Open();
  ASSERT_EQ(Run(kGray, dst, backup, &work, file, 2), 0);
  dst = current;
  EXPECT_EQ(Process(kGray, dst, backup, &work), 0);
  EXPECT_EQ(dst.pixels, Expected(current, backup, operand, 2, work.PostProc));
  EXPECT_EQ(work.PostProc.DoNormal, 1);
}

// Images the host should never hand over are refused before anything is read or written.
TEST_F(ProcessTest, ImagesThatDoNotFitTheFunctionAreRefused) {
  Open();
  const std::string file = dir.file("operand.bmp");
  WriteBmpWithPillow(file, mvtest::TestImage(6, 4, 8, 1));
  auto current = MakeImage(kGray, 6, 4, 1);
  auto backup = MakeImage(kGray, 6, 4, 2);
  tag_OPTCOMMON work = Stored(kGray);
  ASSERT_EQ(Prepare(kGray, current, backup, &work, [&](ArithmeticDialog& d) { PickAndOk(d, files, file, 0); }), 0);
  const auto keep = current.pixels;
  const UserFuncEntry& f = Fn(kGray);
  auto other = [](std::function<void(tag_IMAGEDESC&)> change, const tag_IMAGEDESC& d) {
    tag_IMAGEDESC c = d;
    change(c);
    return c;
  };
  tag_IMAGEDESC wider = other([](tag_IMAGEDESC& d) { d.width = 7; }, backup.desc);
  tag_IMAGEDESC taller = other([](tag_IMAGEDESC& d) { d.height = 5; }, backup.desc);
  tag_IMAGEDESC longer = other([](tag_IMAGEDESC& d) { d.stride = 12; }, backup.desc);
  tag_IMAGEDESC colour = other([](tag_IMAGEDESC& d) { d.colourType = 3; }, current.desc);
  tag_IMAGEDESC deep = other([](tag_IMAGEDESC& d) { d.bitsPerSample = 16; }, current.desc);
  tag_IMAGEDESC narrowStride = other(
      [](tag_IMAGEDESC& d) {
        d.width = 6;
        d.stride = 4;
      },
      current.desc);
  void* c = current.data();
  void* b = backup.data();
  EXPECT_EQ(f.Process(24, &current.desc, c, 8, &backup.desc, b, &work), -1);
  EXPECT_EQ(f.Process(8, &current.desc, c, 1, &backup.desc, b, &work), -1);
  EXPECT_EQ(f.Process(8, &current.desc, c, 8, &wider, b, &work), -1);
  EXPECT_EQ(f.Process(8, &current.desc, c, 8, &taller, b, &work), -1);
  EXPECT_EQ(f.Process(8, &current.desc, c, 8, &longer, b, &work), -1);
  EXPECT_EQ(f.Process(8, &colour, c, 8, &backup.desc, b, &work), -1);
  EXPECT_EQ(f.Process(8, &deep, c, 8, &backup.desc, b, &work), -1);
  EXPECT_EQ(f.Process(8, &narrowStride, c, 8, &narrowStride, b, &work), -1);
  EXPECT_EQ(f.Process(8, nullptr, c, 8, &backup.desc, b, &work), -1);
  EXPECT_EQ(f.Process(8, &current.desc, nullptr, 8, &backup.desc, b, &work), -1);
  EXPECT_EQ(f.Process(8, &current.desc, c, 8, &backup.desc, nullptr, &work), -1);
  EXPECT_EQ(f.Process(8, &current.desc, c, 8, &backup.desc, b, nullptr), -1);
  EXPECT_EQ(current.pixels, keep);
  EXPECT_EQ(f.Process(8, &current.desc, c, 8, &backup.desc, b, &work), 0);
  EXPECT_EQ(PostProc(kGray, current, backup, &work), 0);
}

}  // namespace
}  // namespace arithtest
