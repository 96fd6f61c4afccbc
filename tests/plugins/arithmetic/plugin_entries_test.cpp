// The plug-in's entries as the host calls them: loading and exports, the
// captions, CanExec and Prepare's refusal, and the settings in its INI.
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "child_process.h"
#include "decimal_comma_locale.h"
#include "mvplatform/sjis.h"
#include "plugin_fixture.h"

namespace arithtest {
namespace {

// Writes each byte as two lowercase hex digits and a space, e.g. bytes 0x26 and 0x00 give "26 00
// "; the 4-byte buffer holds the digits, the space and the terminator.
std::string Hex(const char* bytes, size_t n) {
  std::string out;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x ", static_cast<unsigned char>(bytes[i]));
    out += b;
  }
  return out;
}

TEST(ArithmeticPluginFile, ExportsTheEntriesOnlyAndFindsItsLibrariesOneFolderUp) {
  std::string out;
  ASSERT_EQ(mvtest::RunCommand("nm -D --defined-only '" MV_ARITH_PLUGIN "'", &out), 0) << out;
  std::set<std::string> names;
  std::istringstream lines(out);
  // Each line of nm's output ends with the symbol name, so the text after the last space is taken
  // as the name.
  for (std::string line; std::getline(lines, line);) names.insert(line.substr(line.rfind(' ') + 1));
  std::set<std::string> want = {"MOVRAUSERFUNC_Open", "MOVRAUSERFUNC_Close"};
  for (const char* n : {"1", "2"})
    for (const char* e : {"Init", "Term", "Prepare", "SetSize", "Process", "PostProc", "ProcMsg", "CanExec"})
      want.insert(std::string("MOVRAUSERFUNC_") + e + n);
  // The set must match exactly: Open, Close and eight entries for each of the suffixes 1 and 2, 18
  // names in all, so any extra exported symbol fails.
  EXPECT_EQ(names, want);
  out.clear();
  ASSERT_EQ(mvtest::RunCommand("readelf -d '" MV_ARITH_PLUGIN "'", &out), 0) << out;
  // The dynamic section must carry a run path of $ORIGIN/.. and a need for libmvcomposite.so.
  EXPECT_NE(out.find("[$ORIGIN/..]"), std::string::npos) << out;
  EXPECT_NE(out.find("libmvcomposite.so"), std::string::npos) << out;
}

TEST_F(PluginTest, TheHostLoadsItWithShiftJisCaptions) {
  clsEnv& e = Open();
  // The plug-in takes slot 0 and slot 1 stays empty.
  EXPECT_EQ(std::string(e.UserFuncs[0].Path), PluginPath());
  EXPECT_EQ(e.UserFuncs[1].Library, nullptr);
  // Actions 39 and 40 reach the plug-in's two functions, and 41 reaches nothing.
  ASSERT_NE(e.UserFunc(39), nullptr);
  ASSERT_NE(e.UserFunc(40), nullptr);
  EXPECT_EQ(e.UserFunc(41), nullptr);
  EXPECT_EQ(e.SlotCaption[0], "画像間演算");
  EXPECT_EQ(e.FuncCaption[0][0], "&8ビットグレー...");
  EXPECT_EQ(e.FuncCaption[0][1], "&8ビットRGB...");
  EXPECT_FALSE(e.Actions[39].Unavailable);
  EXPECT_FALSE(e.Actions[40].Unavailable);

  // The bytes themselves, as Python's cp932 codec spells them, NUL-terminated.
  char caption[kUserFuncCaptionBytes];
  // The buffer is filled with 0xff first, so the byte check shows exactly where the written
  // terminator lands.
  std::memset(caption, '\xff', sizeof caption);
  e.UserFuncs[0].Open(0, hostHandle, 0x81A5, 0x81A8, PluginPath().c_str(), caption);
  EXPECT_EQ(Hex(caption, 11), "89 e6 91 9c 8a d4 89 89 8e 5a 00 ");
  std::memset(caption, '\xff', sizeof caption);
  Fn(kGray).Init(0, caption, &Stored(kGray));
  EXPECT_EQ(Hex(caption, 18), "26 38 83 72 83 62 83 67 83 4f 83 8c 81 5b 2e 2e 2e 00 ");
  std::memset(caption, '\xff', sizeof caption);
  Fn(kRgb).Init(1, caption, &Stored(kRgb));
  EXPECT_EQ(Hex(caption, 15), "26 38 83 72 83 62 83 67 52 47 42 2e 2e 2e 00 ");
}

TEST_F(PluginTest, CanExecTakesOnlyItsImageType) {
  Open();
  struct Row {
    int type;
    int gray;
    int rgb;
  } rows[] = {{1, 0, 0}, {8, 1, 0}, {16, 0, 0}, {24, 0, 1}, {32, 0, 0}, {48, 0, 0}, {64, 0, 0}};
  // The description is zeroed, so the results below depend only on the bit depth passed.
  tag_IMAGEDESC desc{};
  for (const Row& r : rows) {
    EXPECT_EQ(Fn(kGray).CanExec(r.type, &desc, &Stored(kGray)), r.gray) << r.type;
    EXPECT_EQ(Fn(kRgb).CanExec(r.type, &desc, &Stored(kRgb)), r.rgb) << r.type;
  }
}

TEST_F(PluginTest, PrepareRefusesAnotherTypeWithoutADialog) {
  Open();
  auto gray = MakeImage(kGray, 5, 4, 1);
  auto rgb = MakeImage(kRgb, 5, 4, 2);
  tag_OPTCOMMON work = Stored(kGray);
  struct Row {
    int function;
    mvtest::TestImage* image;
    int type;
  } rows[] = {{kGray, &rgb, 24}, {kGray, &gray, 1}, {kGray, &gray, 16}, {kRgb, &gray, 8}, {kRgb, &rgb, 32}};
  for (const Row& r : rows) {
    bool shown = true;
    // WithDialog clears shown if no dialog appeared during the call; a refused type must return -1
    // before any dialog opens.
    const int32_t rc = WithDialog(
        [&] {
          return Fn(r.function)
              .Prepare(r.type, &r.image->desc, r.image->data(), r.type, &r.image->desc, r.image->data(), &work);
        },
        [](ArithmeticDialog& d) { d.dlg->reject(); }, &shown);
    EXPECT_EQ(rc, -1) << r.function << " " << r.type;
    EXPECT_FALSE(shown) << r.function << " " << r.type;
    // The pending timer fires here, while no dialog is open, instead of during the next row's
    // Prepare.
    QApplication::processEvents();  // the timer that looked for a dialog
  }
  EXPECT_TRUE(boxes.messages().empty());
}

// What a fresh installation shows and writes: no INI, the host's blocks.
TEST_F(PluginTest, AFreshInstallationKeepsTheHostDefaultsAndWritesEveryKey) {
  Open();
  for (int f : {kGray, kRgb}) {
    const tag_OPTCOMMON& b = Stored(f);
    EXPECT_EQ(b.WinSize, 1);
    EXPECT_EQ(b.BorderMethod, 1);
    EXPECT_EQ(b.AutoPreView, 1);
    EXPECT_EQ(b.SkipNextDlg, 0);
    EXPECT_EQ(b.PostProc.Gain, 1.0);
    EXPECT_EQ(b.PostProc.ClipMax, 255.0);
  }
  auto img = MakeImage(kGray, 4, 3, 1);
  tag_OPTCOMMON work = Stored(kGray);
  EXPECT_EQ(Prepare(kGray, img, img, &work,
                    [](ArithmeticDialog& d) {
                      EXPECT_EQ(d.file->text(), QString());
                      EXPECT_EQ(d.type->ItemIndex(), 0);
                      d.cancel->click();
                    }),
            -990);
  EXPECT_EQ(PostProc(kGray, img, img, &work), 0);
  // A cancelled dialog writes nothing; the INI appears only when the plug-in is closed.
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
  Close();
  const std::string keys =
      "FileName=\nType=0\nWinSize=1\nBorderMethod=1\nAutoPreView=1\nSkipNextDlg=0\nPost.DoABSPrep=0\n"
      "Post.DoABSPost=0\nPost.DoLinear=0\nPost.DoClip=0\nPost.DoNormal=0\nPost.Gain=1\nPost.Offset=0\n"
      "Post.ClipMin=0\nPost.ClipMax=255\n";
  // Both sections carry all fifteen keys in the same fixed order, with the host defaults as
  // values.
  EXPECT_EQ(mvtest::ReadText(IniPath()), "[Gray8]\n" + keys + "[Rgb8]\n" + keys);
}

TEST_F(PluginTest, SettingsRoundTripThroughTheIniAsItsFunctionsReadThem) {
  // A path longer than any fixed buffer, kept whole.
  const std::string longPath = dir.file(std::string(300, 'p') + "/operand.bmp");
  // Each number is read from the leading part of its text: "7xyz" gives 7, "1 " gives 1, "junk"
  // and "abc" give 0, "1.5abc" gives 1.5, "-2.5e1" gives -25 and an empty value gives 0.
  std::ofstream(IniPath()) << "[Gray8]\nFileName=" << longPath
                           << "\nType=12\nWinSize=7xyz\nBorderMethod=-3\nAutoPreView=0\nSkipNextDlg=0\n"
                              "Post.DoABSPrep=1\nPost.DoABSPost=1\nPost.DoLinear=1 \nPost.DoClip=junk\n"
                              "Post.Gain=1.5abc\nPost.Offset=abc\nPost.ClipMin=-2.5e1\nPost.ClipMax=\n";
  Open();
  const tag_OPTCOMMON& b = Stored(kGray);
  EXPECT_EQ(b.WinSize, 7);
  EXPECT_EQ(b.BorderMethod, -3);
  EXPECT_EQ(b.AutoPreView, 0);
  EXPECT_EQ(b.PostProc.DoABSPrep, 1);
  EXPECT_EQ(b.PostProc.DoABSPost, 1);
  EXPECT_EQ(b.PostProc.DoLinear, 1);
  EXPECT_EQ(b.PostProc.DoClip, 0);
  EXPECT_EQ(b.PostProc.DoNormal, 0);  // missing: the host's value
  EXPECT_EQ(b.PostProc.Gain, 1.5);
  EXPECT_EQ(b.PostProc.Offset, 0.0);  // no number
  EXPECT_EQ(b.PostProc.ClipMin, -25.0);
  EXPECT_EQ(b.PostProc.ClipMax, 0.0);  // an empty text holds no number
  // The other section is untouched by this one.
  EXPECT_EQ(Stored(kRgb).PostProc.Gain, 1.0);

  auto img = MakeImage(kGray, 4, 3, 1);
  tag_OPTCOMMON work = Stored(kGray);
  Prepare(kGray, img, img, &work, [&](ArithmeticDialog& d) {
    EXPECT_EQ(d.file->text().toStdString(), longPath);
    EXPECT_EQ(d.type->ItemIndex(), 12);
    d.cancel->click();
  });
  PostProc(kGray, img, img, &work);

  // 0.1 + 0.2 is not exactly 0.3 as a double, so the written "0.30000000000000004" shows enough
  // digits are kept for the value to read back unchanged.
  Stored(kGray).PostProc.Gain = 0.1 + 0.2;
  Stored(kRgb).PostProc.Offset = -1.0 / 3;
  Close();
  const std::string text = mvtest::ReadText(IniPath());
  EXPECT_NE(text.find("FileName=" + longPath + "\n"), std::string::npos);
  EXPECT_NE(text.find("Post.Gain=0.30000000000000004\n"), std::string::npos) << text;
  // Values its user did not change keep their text, though written back.
  EXPECT_NE(text.find("WinSize=7xyz\n"), std::string::npos);
  EXPECT_NE(text.find("Post.ClipMax=\n"), std::string::npos);

  // The blocks are zeroed, so the values checked next come only from the rewritten INI, including
  // the RGB section's BorderMethod of 1 written at Close.
  std::memset(blocks, 0, sizeof blocks);
  Open();
  EXPECT_EQ(Stored(kGray).PostProc.Gain, 0.1 + 0.2);
  EXPECT_EQ(Stored(kRgb).PostProc.Offset, -1.0 / 3);
  EXPECT_EQ(Stored(kRgb).BorderMethod, 1);
}

TEST_F(PluginTest, NumbersStayInTheCLocaleUnderADecimalComma) {
  mvtest::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma";
  std::ofstream(IniPath()) << "[Rgb8]\nPost.Gain=2.5\nPost.ClipMax=1e2\n";
  Open();
  EXPECT_EQ(Stored(kRgb).PostProc.Gain, 2.5);
  EXPECT_EQ(Stored(kRgb).PostProc.ClipMax, 100.0);
  Stored(kRgb).PostProc.Offset = 0.75;
  Close();
  const std::string text = mvtest::ReadText(IniPath());
  EXPECT_NE(text.find("Post.Gain=2.5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Post.Offset=0.75\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Post.ClipMax=1e2\n"), std::string::npos) << text;  // unchanged: as it was
}

TEST_F(PluginTest, ATypeOutsideTheListIsHeldToItWhenRead) {
  // 99 is beyond the last of the fifteen indices and -5 is below the first.
  std::ofstream(IniPath()) << "[Gray8]\nType=99\n[Rgb8]\nType=-5\n";
  Open();
  auto gray = MakeImage(kGray, 4, 3, 1);
  auto rgb = MakeImage(kRgb, 4, 3, 1);
  tag_OPTCOMMON work = Stored(kGray);
  Prepare(kGray, gray, gray, &work, [](ArithmeticDialog& d) {
    // The out-of-range values are held to the nearest end of the list: 99 to 14 and -5 to 0.
    EXPECT_EQ(d.type->ItemIndex(), 14);
    d.cancel->click();
  });
  PostProc(kGray, gray, gray, &work);
  work = Stored(kRgb);
  Prepare(kRgb, rgb, rgb, &work, [](ArithmeticDialog& d) {
    EXPECT_EQ(d.type->ItemIndex(), 0);
    d.cancel->click();
  });
  PostProc(kRgb, rgb, rgb, &work);
  Close();
  // The held values, not the ones first read, are what Close writes back.
  EXPECT_EQ(IniGetInt(IniPath().c_str(), "Gray8", "Type", -1), 14);
  EXPECT_EQ(IniGetInt(IniPath().c_str(), "Rgb8", "Type", -1), 0);
}

// Two copies of the program with the plug-in. This one's user opens the RGB
// function's dialog and cancels it, and a run of the gray function stores a
// new offset; meanwhile the other copy (a child process) saves an operation
// for the gray function and a file for the RGB one. The end of this copy
// saves its offset and keeps the other copy's keys, though it writes back
// every key of both functions.
TEST_F(PluginTest, ItsEndKeepsWhatAnotherCopySavedMeanwhile) {
  std::ofstream(IniPath()) << "[Gray8]\nType=1\n[Rgb8]\nType=2\n";
  Open();
  auto rgb = MakeImage(kRgb, 4, 3, 1);
  tag_OPTCOMMON work = Stored(kRgb);
  Prepare(kRgb, rgb, rgb, &work, [](ArithmeticDialog& d) { d.cancel->click(); });
  PostProc(kRgb, rgb, rgb, &work);
  const std::optional<int> saved = mvtest::RunInChild<int>(
      [&] {
        IniDiscard(IniPath().c_str());  // the other copy has none of this one's settings
        return true;
      },
      [&] {
        IniWriteInt(IniPath().c_str(), "Gray8", "Type", 5);
        IniWriteString(IniPath().c_str(), "Rgb8", "FileName", "/other/operand.bmp");
        return IniFlush(IniPath().c_str());
      });
  // RunInChild returns the child's result, and 0 from IniFlush counts as the save succeeding.
  ASSERT_EQ(saved, 0);
  Stored(kGray).PostProc.Offset = 0.75;
  Close();
  // The cache is discarded so the checks read the file as Close left it.
  IniDiscard(IniPath().c_str());
  EXPECT_EQ(IniGetInt(IniPath().c_str(), "Gray8", "Type", -1), 5);
  EXPECT_EQ(IniGetString(IniPath().c_str(), "Rgb8", "FileName", ""), "/other/operand.bmp");
  EXPECT_EQ(IniGetDouble(IniPath().c_str(), "Gray8", "Post.Offset", -1.0), 0.75);
  // The RGB type stays 2 because this copy writes back the same value the file already had.
  EXPECT_EQ(IniGetInt(IniPath().c_str(), "Rgb8", "Type", -1), 2);
}

}  // namespace
}  // namespace arithtest
