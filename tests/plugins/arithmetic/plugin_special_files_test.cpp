// The plug-in's files when they are not regular files (a pipe, a directory,
// a socket, a device): an operand is refused with the dialog's message or
// Process's failure, and the plug-in's INI reads as the defaults and is left
// alone, named among the files that could not be saved. Nothing blocks.
#include "image_test_util.h"
#include "plugin_fixture.h"
#include "special_files.h"

namespace arithtest {
namespace {

using mvtest::SpecialKind;

class PluginOnASpecialFile : public PluginTest, public ::testing::WithParamInterface<SpecialKind> {};

imgtest::BmpRecipe Rgb(int width, int height) {
  imgtest::BmpRecipe r;
  r.width = width;
  r.height = height;
  r.bitCount = 24;
  return r;
}

TEST_P(PluginOnASpecialFile, AnOperandIsRefusedAndBothImagesStay) {
  Open();
  const std::string operand = dir.file("operand.bmp");
  ASSERT_TRUE(mvtest::MakeSpecialFile(GetParam(), operand));
  auto img = MakeImage(kRgb, 5, 3, 1);

  // OK in the dialog: its message, and the dialog stays open.
  tag_OPTCOMMON work = Stored(kRgb);
  int32_t rc = 0;
  EXPECT_TRUE(mvtest::FinishesInTime(
      [&] {
        rc = Prepare(kRgb, img, img, &work, [&](ArithmeticDialog& d) {
          files.QueueAnswer(operand);
          d.open->click();
          d.ok->click();
          EXPECT_TRUE(d.dlg->isVisible());
          d.cancel->click();
        });
      },
      {operand}))
      << "the check blocked";
  EXPECT_EQ(rc, -990);
  ASSERT_EQ(boxes.messages().size(), 1u);
  EXPECT_EQ(boxes.messages()[0].text, "ファイル " + operand + " をロードすることができません。");
  EXPECT_EQ(PostProc(kRgb, img, img, &work), 0);

  // A file that fitted at OK and is something else at the run.
  const std::string fits = dir.file("fits.bmp");
  mvtest::WriteBytes(fits, imgtest::MakeBmp(Rgb(5, 3)));
  const auto current = MakeImage(kRgb, 5, 3, 2);
  const auto backup = MakeImage(kRgb, 5, 3, 3);
  auto dst = current, src = backup;
  work = Stored(kRgb);
  ASSERT_EQ(Prepare(kRgb, dst, src, &work, [&](ArithmeticDialog& d) { PickAndOk(d, files, fits, 0); }), 0);
  std::filesystem::remove(fits);
  ASSERT_TRUE(mvtest::MakeSpecialFile(GetParam(), fits));
  EXPECT_TRUE(mvtest::FinishesInTime([&] { rc = Process(kRgb, dst, src, &work); }, {fits})) << "the run blocked";
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(dst.pixels, current.pixels);
  EXPECT_EQ(src.pixels, backup.pixels);
  EXPECT_EQ(PostProc(kRgb, dst, src, &work), 0);
}

TEST_P(PluginOnASpecialFile, ItsIniReadsAsTheDefaultsAndIsLeftAlone) {
  ASSERT_TRUE(mvtest::MakeSpecialFile(GetParam(), IniPath()));
  EXPECT_TRUE(mvtest::FinishesInTime([&] { Open(); }, {IniPath()})) << "the settings' read blocked";
  for (int f : {kGray, kRgb}) {
    const tag_OPTCOMMON& b = Stored(f);
    EXPECT_EQ(b.WinSize, 1);
    EXPECT_EQ(b.BorderMethod, 1);
    EXPECT_EQ(b.AutoPreView, 1);
    EXPECT_EQ(b.PostProc.Gain, 1.0);
  }
  Close();
  EXPECT_TRUE(mvtest::IsSpecialFile(GetParam(), IniPath()));
  // The host names it in its one message at close.
  const std::vector<IniUnsavedFile> unsaved = IniUnsavedFiles();
  ASSERT_EQ(unsaved.size(), 1u);
  EXPECT_EQ(unsaved[0].path, IniPath());
  EXPECT_EQ(unsaved[0].error, mvtest::RefusalError(GetParam()));
  EXPECT_TRUE(boxes.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PluginOnASpecialFile, ::testing::ValuesIn(mvtest::AllSpecialKinds()),
                         [](const auto& info) { return std::string(mvtest::SpecialKindName(info.param)); });

}  // namespace
}  // namespace arithtest
