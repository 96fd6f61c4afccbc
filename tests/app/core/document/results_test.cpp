// The measurement result windows as the document sees them: the projection
// curves over the view, the highlight while the feature window opens, and
// letting the windows go at the end.
#include <array>
#include <functional>
#include <string>

#include "doc_fixture.h"

namespace {

using mvtest::DocFixture;
using Points = std::vector<std::pair<int, int>>;

class Results : public DocFixture {
 protected:
  // A 4 x 2 image: column counts 0 2 1 1, column sums 0 10 3 7, row counts
  // 2 2, row sums 12 8.
  void LoadSmall() {
    CMovraImg img;
    mvtest::MakeMovraImage(img, 4, 2, 8, 1, {0, 5, 0, 7, 0, 5, 3, 0});
    img.SetType(8);
    ASSERT_EQ(doc->SetCurrentImage(img), 0);
  }
  void OpenProjections(uint32_t select) {
    prm.AnalyLoc.Select = select;
    ui.keepResults = true;
    ASSERT_EQ(doc->ActionExecute(37), 0);
  }
};

TEST_F(Results, ProjectionCurvesFollowTheViewAtEveryZoom) {
  LoadSmall();
  OpenProjections(0xF);
  struct Case {
    const char* name;
    MvrViewArea view;
    size_t curve;  // 0 column counts, 1 column sums, 2 row counts, 3 row sums
    Points want;
  };
  const Case cases[] = {
      // x16: 64 x 32 view pixels; counts reach 32 / 4 = 8 pixels at 2.
      {"counts x16", {16384, 0, 0, 200, 200, 0, 0, 4, 2}, 0,
       {{0, 31}, {16, 31}, {16, 23}, {32, 23}, {32, 27}, {48, 27}, {48, 27}, {64, 27}}},
      // Sums: 32 / 40 per unit, truncated: 0, 8, 2, 5.
      {"sums x16", {16384, 0, 0, 200, 200, 0, 0, 4, 2}, 1,
       {{0, 31}, {16, 31}, {16, 23}, {32, 23}, {32, 29}, {48, 29}, {48, 26}, {64, 26}}},
      // Rows run right from the left edge: 64 / 8 per count.
      {"row counts x16", {16384, 0, 0, 200, 200, 0, 0, 4, 2}, 2, {{16, 0}, {16, 16}, {16, 16}, {16, 32}}},
      // Scrolled by one column: the curve starts at the first visible column.
      {"counts x16 scrolled", {16384, 16, 0, 200, 200, 1, 0, 4, 2}, 0,
       {{0, 23}, {16, 23}, {16, 27}, {32, 27}, {32, 27}, {48, 27}}},
      // A client lower than the image: zero stands on the client's last row.
      {"counts x16 low client", {16384, 0, 0, 200, 20, 0, 0, 4, 2}, 0,
       {{0, 19}, {16, 19}, {16, 11}, {32, 11}, {32, 15}, {48, 15}, {48, 15}, {64, 15}}},
      // At 1/2 two image columns share a view column.
      {"counts 1/2", {512, 0, 0, 200, 200, 0, 0, 4, 2}, 0,
       {{0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}}},
  };
  for (const Case& c : cases) {
    const std::vector<MvrCurve> curves = doc->ProjectionCurves(c.view);
    ASSERT_EQ(curves.size(), 4u) << c.name;
    EXPECT_EQ(curves[c.curve].points, c.want) << c.name;
  }
  const std::vector<MvrCurve> curves = doc->ProjectionCurves(cases[0].view);
  EXPECT_EQ(curves[0].rgb, 0xFF0000u);
  EXPECT_EQ(curves[1].rgb, 0xFFFF00u);
  EXPECT_EQ(curves[2].rgb, 0x800000u);
  EXPECT_EQ(curves[3].rgb, 0x00FFFFu);

  ASSERT_EQ(doc->ReleaseResultForm(0, 0), 0);
  EXPECT_TRUE(doc->ProjectionCurves(cases[0].view).empty());
  EXPECT_EQ(ui.resultsClosed, std::vector<int>{0});
}

TEST_F(Results, OnlySelectedProjectionsAreDrawnAndZerosLieFlat) {
  CMovraImg img;
  mvtest::MakeMovraImage(img, 5, 3, 8, 1);
  img.SetType(8);
  ASSERT_EQ(doc->SetCurrentImage(img), 0);
  OpenProjections(0x8);  // row sums only
  const std::vector<MvrCurve> curves = doc->ProjectionCurves({1024, 0, 0, 100, 100, 0, 0, 5, 3});
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].rgb, 0x00FFFFu);
  EXPECT_EQ(curves[0].points, (Points{{0, 0}, {0, 1}, {0, 1}, {0, 2}, {0, 2}, {0, 3}}));
}

TEST_F(Results, TheFeatureWindowsFirstHighlightComesWhileItOpens) {
  Load(8);
  const auto before = CurrentSamples();
  ui.keepResults = true;
  ui.whileResultOpens = [&](int kind) {
    ASSERT_EQ(kind, 1);
    EXPECT_EQ(doc->HighlightValue(40, 1), 0);
    RGBQUAD q{};
    doc->Current()->GetMain()->GetPaletteEntry(40, &q);
    EXPECT_EQ((std::array<int, 3>{q.rgbBlue, q.rgbGreen, q.rgbRed}), (std::array<int, 3>{0, 255, 255}));
  };
  ASSERT_EQ(doc->ActionExecute(38), 0);
  EXPECT_TRUE(boxes.texts().empty());
  // Closed at the end as if by the user: the measured image is back.
  doc->CloseResultForms();
  EXPECT_TRUE(doc->IsIdle());
  EXPECT_EQ(ui.resultsClosed, std::vector<int>{1});
  EXPECT_TRUE(doc->Current()->GetMain()->IsGrayPalette());
  EXPECT_FALSE(doc->Extra()->GetMain()->HasImage());
  EXPECT_EQ(CurrentSamples(), before);
  EXPECT_EQ(doc->UndoCount() + doc->RedoCount(), 0u);
  // The window's own message, arriving late, changes nothing and says nothing.
  EXPECT_EQ(doc->ReleaseResultForm(0, 1), 0);
  EXPECT_TRUE(boxes.texts().empty());
  EXPECT_EQ(ui.resultsClosed, std::vector<int>{1});
}

TEST_F(Results, AWindowThatDoesNotOpenLeavesTheImageUnhighlighted) {
  Load(8);
  ui.keepResults = false;
  ui.whileResultOpens = [&](int) { EXPECT_EQ(doc->HighlightValue(3, 0), 0); };
  ASSERT_EQ(doc->ActionExecute(38), 0);
  EXPECT_TRUE(doc->IsIdle());
  EXPECT_TRUE(doc->Current()->GetMain()->IsGrayPalette());
  EXPECT_FALSE(doc->Extra()->GetMain()->HasImage());
}

TEST_F(Results, StrayMessagesAreRefusedAndChangeNothing) {
  Load(8);
  const auto before = CurrentSamples();
  struct Case {
    std::function<int()> send;
    int result;
    const char* text;
  };
  const Case cases[] = {
      {[&] { return doc->HighlightValue(3, 0); }, -503, "特徴量画面が表示されていません。(-503)"},
      {[&] { return doc->ReleaseResultForm(0, 7); }, -1,
       "フォームの形式が不明です。確保したメモリを解放できません。(-101)"},
  };
  for (const Case& c : cases) {
    boxes.Clear();
    sent.clear();
    EXPECT_EQ(c.send(), c.result);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.text});
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(CurrentSamples(), before);
    EXPECT_TRUE(doc->Current()->GetMain()->IsGrayPalette());
  }
  // With the projection window open the feature messages are still refused.
  ui.keepResults = true;
  ASSERT_EQ(doc->ActionExecute(37), 0);
  boxes.Clear();
  EXPECT_EQ(doc->HighlightValue(3, 0), -503);
  EXPECT_FALSE(doc->IsIdle());
  EXPECT_EQ(doc->ReleaseResultForm(0, 1), 0);  // not open: nothing to release
  EXPECT_FALSE(doc->IsIdle());
  EXPECT_EQ(doc->ReleaseResultForm(0, 0), 0);
  EXPECT_TRUE(doc->IsIdle());
}

}  // namespace
