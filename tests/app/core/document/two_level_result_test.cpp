// A function that keeps the two-level type but leaves other values than 0
// and 255 (interpolation, a middle blank or background level, a plug-in)
// gives an 8-bit gray image: status bar, saving, enable tests and the
// measurements then see gray. Results of 0 and 255 only stay two-level;
// undo brings the two-level image back.
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>

#include "doc_fixture.h"

namespace {

using mvtest::DocFixture;

// A plug-in function on two-level images that writes one value into the
// first row and leaves the type alone.
struct FirstRowPlugIn {
  static inline uint8_t value = 128;
  static int32_t CanExec(int32_t type, const tag_IMAGEDESC*, tag_OPTCOMMON*) { return type == 1; }
  static int32_t Process(int32_t, tag_IMAGEDESC* desc, void* bits, int32_t, tag_IMAGEDESC*, void*, tag_OPTCOMMON*) {
    std::memset(bits, value, static_cast<size_t>(desc->width));
    return 0;
  }
};

class FirstRowEnv : public IMvrDocEnv {
 public:
  tag_DISPLAYLUT DisplayTables() const override { return {}; }
  bool UserFuncCalls(int slot, int entry, MvrUserFuncCalls* c) const override {
    if (slot != 0 || entry != 0) return false;
    *c = {};
    c->CanExec = &FirstRowPlugIn::CanExec;
    c->Process = &FirstRowPlugIn::Process;
    return true;
  }
};
constexpr int kPlugIn = 39;

bool OnlyBlackAndWhite(const std::vector<uint16_t>& samples) {
  for (uint16_t v : samples)
    if (v != 0 && v != 255) return false;
  return true;
}

std::vector<RGBQUAD> PaletteOf(const CMovraImg& img) {
  std::vector<RGBQUAD> out(256);
  for (int i = 0; i < 256; ++i) img.GetPaletteEntry(i, &out[i]);
  return out;
}

bool SamePalette(const std::vector<RGBQUAD>& a, const std::vector<RGBQUAD>& b) {
  return std::memcmp(a.data(), b.data(), a.size() * sizeof(RGBQUAD)) == 0;
}

// The bits per pixel a BMP file declares.
int BmpBitCount(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return -1;
  return bytes[28] | bytes[29] << 8;
}

class TwoLevelResult : public DocFixture {
 protected:
  // A two-level image whose palette is that of a binarisation (entries
  // 1..254 black), so the palette a result keeps can be told from the ramp.
  void LoadTwoLevel(int width = 16, int height = 12) {
    Load(1, width, height);
    CMovraImg img = *doc->Current()->GetMain();
    for (int i = 1; i < 255; ++i) img.SetPaletteEntry(i, RGBQUAD{0, 0, 0, 0});
    ASSERT_EQ(doc->SetCurrentImage(img), 0);
    sent.clear();
  }
  // Rotation by 30 degrees around the centre into an image that holds it all.
  void Rotate(int interpolation, int blank, int autoSize = 1) {
    const double a = std::numbers::pi / 6;
    tag_AFFINEPRM& r = prm.Affine[1];
    r.XX = std::cos(a), r.XY = -std::sin(a), r.YX = std::sin(a), r.YY = std::cos(a);
    r.AutoSize = autoSize;
    r.Interpolation = interpolation;
    prm.FuncCommon[31].BorderMethod = blank;
  }
  void Affine(int funcId, double xx, double xy, double yx, double yy, int interpolation, int blank) {
    tag_AFFINEPRM& r = prm.Affine[funcId - 30];
    r.XX = xx, r.XY = xy, r.YX = yx, r.YY = yy;
    r.AutoSize = 1;
    r.Interpolation = interpolation;
    prm.FuncCommon[funcId].BorderMethod = blank;
  }
  void Canvas(int level) {
    prm.ReCanvas.NewWidth = 21;
    prm.ReCanvas.NewHeight = 15;
    prm.ReCanvas.OrgX = 2;
    prm.ReCanvas.OrgY = 1;
    prm.ReCanvas.BkLevel = level;
  }
  const CMovraImg& Cur() const { return *doc->Current()->GetMain(); }
  std::string Info() const { return doc->Current()->GetInfoText(); }
  bool Sent(unsigned message) const {
    for (auto& m : sent)
      if (m.first == message) return true;
    return false;
  }
};

TEST_F(TwoLevelResult, ResultsWithOtherValuesBecomeGrayAndUndoBringsTheTwoLevelImageBack) {
  FirstRowEnv env;
  NewDocument(&env);
  struct Case {
    const char* name;
    int funcId;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"rotation, bilinear, blank middle", 31, [&] { Rotate(1, 2); }},
      {"rotation, bilinear, blank 0", 31, [&] { Rotate(1, 1); }},
      {"rotation, nearest, blank middle", 31, [&] { Rotate(0, 2); }},
      {"resize 1.5, bilinear", 30, [&] { Affine(30, 1.5, 0, 0, 1.5, 1, 3); }},
      {"horizontal skew, bilinear", 32, [&] { Affine(32, 1, 0.5, 0, 1, 1, 1); }},
      {"vertical skew, nearest, blank middle", 33, [&] { Affine(33, 1, 0, 0.5, 1, 0, 2); }},
      {"affine, bilinear", 34, [&] { Affine(34, 0.7, 0.2, -0.1, 1.3, 1, 3); }},
      {"canvas, middle background", 28, [&] { Canvas(1); }},
      {"plug-in leaving 128", kPlugIn, [] { FirstRowPlugIn::value = 128; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadTwoLevel();
    const auto before = CurrentSamples();
    const auto palette = PaletteOf(Cur());
    c.set();
    ASSERT_EQ(doc->ActionExecute(c.funcId), 0);
    ASSERT_FALSE(OnlyBlackAndWhite(CurrentSamples()));
    EXPECT_EQ(Cur().GetType(), 8);
    EXPECT_TRUE(Cur().IsGrayPalette());
    EXPECT_NE(Info().find("(Gray 8bit)"), std::string::npos) << Info();
    EXPECT_TRUE(Sent(UM_IMAGECHANGED));
    // The menus treat it as gray: filters yes, two-level functions no.
    EXPECT_TRUE(doc->ActionUpdate(11));
    EXPECT_FALSE(doc->ActionUpdate(35));
    EXPECT_FALSE(doc->ActionUpdate(23));
    EXPECT_FALSE(doc->ActionUpdate(4));

    // Saved as an 8-bit gray file holding every value.
    const auto after = CurrentSamples();
    const std::string path = dir.file("gray.bmp");
    ASSERT_EQ(doc->OutputSlot()->GetMain()->Save(path.c_str(), 1), 0);
    EXPECT_EQ(BmpBitCount(path), 8);
    CMovraImg read;
    ASSERT_EQ(read.Load(path.c_str(), 1), 0);
    EXPECT_EQ(read.GetType(), 8);
    EXPECT_EQ(mvtest::SamplesOf(read), after);

    // Undo: the two-level image as it was; redo: the gray one.
    ASSERT_EQ(doc->ActionExecute(0), 0);
    EXPECT_EQ(Cur().GetType(), 1);
    EXPECT_EQ(CurrentSamples(), before);
    EXPECT_TRUE(SamePalette(PaletteOf(Cur()), palette));
    EXPECT_NE(Info().find("(2色)"), std::string::npos) << Info();
    EXPECT_TRUE(doc->ActionUpdate(35));
    ASSERT_EQ(doc->ActionExecute(1), 0);
    EXPECT_EQ(Cur().GetType(), 8);
    EXPECT_EQ(CurrentSamples(), after);
  }
}

TEST_F(TwoLevelResult, ResultsOfBlackAndWhiteOnlyStayTwoLevel) {
  FirstRowEnv env;
  NewDocument(&env);
  struct Case {
    const char* name;
    int funcId;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"rotation, nearest, blank 0", 31, [&] { Rotate(0, 1); }},
      {"rotation, nearest, blank 255", 31, [&] { Rotate(0, 3); }},
      {"resize 2, nearest", 30, [&] { Affine(30, 2, 0, 0, 2, 0, 1); }},
      {"canvas, minimum background", 28, [&] { Canvas(0); }},
      {"canvas, maximum background", 28, [&] { Canvas(2); }},
      {"inversion", 10, [] {}},
      {"shrink", 23, [] {}},
      {"de-interlace", 29, [] {}},
      {"plug-in leaving 255", kPlugIn, [] { FirstRowPlugIn::value = 255; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadTwoLevel();
    c.set();
    ASSERT_EQ(doc->ActionExecute(c.funcId), 0);
    EXPECT_TRUE(OnlyBlackAndWhite(CurrentSamples()));
    EXPECT_EQ(Cur().GetType(), 1);
    EXPECT_TRUE(doc->ActionUpdate(35));
    const std::string path = dir.file("two.bmp");
    ASSERT_EQ(doc->OutputSlot()->GetMain()->Save(path.c_str(), 1), 0);
    EXPECT_EQ(BmpBitCount(path), 1);
  }
}

// Functions whose destination is a copy of the source keep its palette, as
// before: inversion, and geometry at the source's size.
TEST_F(TwoLevelResult, TwoLevelResultsKeepTheirPalette) {
  for (int funcId : {10, 31}) {
    SCOPED_TRACE(funcId);
    LoadTwoLevel();
    const auto palette = PaletteOf(Cur());
    Rotate(0, 1, 0);
    ASSERT_EQ(doc->ActionExecute(funcId), 0);
    EXPECT_EQ(Cur().GetType(), 1);
    EXPECT_TRUE(SamePalette(PaletteOf(Cur()), palette));
  }
}

// A preview shows the type of its result; the final run after it starts
// over from the two-level image, so a result of black and white only is
// two-level with the palette it would have without the preview.
TEST_F(TwoLevelResult, PreviewShowsTheTypeAndTheFinalRunDecidesAgain) {
  LoadTwoLevel();
  const auto before = CurrentSamples();
  const auto palette = PaletteOf(Cur());
  Rotate(1, 2, 0);
  int execution = 0;
  // The preview: bilinear with the middle blank; the final run: nearest with blank 0.
  ui.getParams = [&](tag_OPTCOMMON* block, void* record) {
    const bool preview = ++execution == 1;
    static_cast<tag_AFFINEPRM*>(record)->Interpolation = preview ? 1 : 0;
    block->BorderMethod = preview ? 2 : 1;
  };
  std::vector<unsigned> previewSent;
  int previewType = 0;
  std::string previewInfo;
  ui.script = [&] {
    sent.clear();
    EXPECT_EQ(SendMessage(main, UM_PREVIEW, 0, 0), 0);
    previewSent = SentMessages();
    previewType = Cur().GetType();
    previewInfo = Info();
    EXPECT_FALSE(doc->ActionUpdate(35)) << "a run is in progress";
    sent.clear();
    return 1;
  };
  ASSERT_EQ(doc->ActionExecute(31), 0);
  EXPECT_EQ(previewType, 8);
  EXPECT_NE(previewInfo.find("(Gray 8bit)"), std::string::npos) << previewInfo;
  EXPECT_EQ(previewSent, (std::vector<unsigned>{UM_IMAGECHANGED, UM_REFRESHVIEW}));
  EXPECT_EQ(Cur().GetType(), 1);
  EXPECT_TRUE(OnlyBlackAndWhite(CurrentSamples()));
  EXPECT_NE(CurrentSamples(), before);
  EXPECT_TRUE(SamePalette(PaletteOf(Cur()), palette));
  EXPECT_NE(Info().find("(2色)"), std::string::npos) << Info();
  EXPECT_TRUE(Sent(UM_IMAGECHANGED));
}

// Cancelled after a gray preview: the two-level image, and the windows told.
TEST_F(TwoLevelResult, CancelAfterAGrayPreviewBringsTheTwoLevelImageBack) {
  LoadTwoLevel();
  const auto before = CurrentSamples();
  Canvas(1);
  ui.script = [&] {
    SendMessage(main, UM_PREVIEW, 0, 0);
    EXPECT_EQ(Cur().GetType(), 8);
    sent.clear();
    return 2;
  };
  EXPECT_EQ(doc->ActionExecute(28), 998);
  EXPECT_EQ(Cur().GetType(), 1);
  EXPECT_EQ(CurrentSamples(), before);
  EXPECT_NE(Info().find("(2色)"), std::string::npos) << Info();
  EXPECT_TRUE(Sent(UM_IMAGECHANGED));
  EXPECT_EQ(doc->UndoCount(), 0u);
}

// The measurements count every pixel of the gray result (256 levels), and
// labeling is no longer offered for it.
TEST_F(TwoLevelResult, MeasurementsSeeTheGrayResult) {
  LoadTwoLevel();
  Rotate(1, 2);
  ASSERT_EQ(doc->ActionExecute(31), 0);
  ASSERT_EQ(doc->ActionExecute(38), 0);
  EXPECT_EQ(doc->WorkRecords().AnalyCol.Values, 256);
  EXPECT_EQ(doc->ActionExecute(35), -105);
}

}  // namespace
