// The FuncId table: every built-in function on every image type, each run
// with its stored parameters (no dialog) and an empty stack.
#include <set>
#include <string>

#include "doc_fixture.h"
#include "enabled_types.h"
#include "mvwrappers/wrappers.h"

namespace {

using mvtest::DocFixture;

using doctest_types::EnabledTypes;
using doctest_types::kAllTypes;

// Shape holds the expected image type, width and height after a run.
struct Shape {
  int type, width, height;
};

// The image after a successful run on a 16 x 12 image of `type`.
Shape After(int f, int type) {
  // Types 16, 48 and 64 carry 16-bit samples; the mixer cases 7 and 8, with one output channel,
  // expect a gray image of that depth.
  const int bits = type == 16 || type == 48 || type == 64 ? 16 : 8;
  switch (f) {
    case 2: case 35: return {8, 16, 12};
    // Case 3 doubles the type (8 to 16, 24 to 48, 32 to 64) and case 4 halves it (16 to 8, 48 to
    // 24, 64 to 32).
    case 3: return {type * 2, 16, 12};
    case 4: return {type / 2, 16, 12};
    case 7: case 8: return {bits, 16, 12};  // mixer stored with one output channel
    case 9: return {1, 16, 12};
    // The 20 x 10 size comes from the ReCanvas parameters that RunOn stores before each run.
    case 28: return {type, 20, 10};
    case 29: return {type, 16, 6};
    default: return {type, 16, 12};
  }
}

// Messages the clean-up sends.
std::vector<unsigned> Refreshes(int f) {
  const unsigned C = UM_IMAGECHANGED, R = UM_IMAGERESIZED, V = UM_REFRESHVIEW;
  if (f == 0 || f == 1) return {C, R, V};
  if ((f >= 2 && f <= 5) || (f >= 7 && f <= 9) || f == 35) return {C, V};
  if ((f >= 10 && f <= 27) || f == 37) return {V};
  if (f >= 28 && f <= 34) return {C, R, V};
  return {};
}

bool InfoTextRebuilt(int f) { return (f >= 2 && f <= 9) || (f >= 28 && f <= 35); }

// FnEdge returning -4 on an 8 x 8 gray image is taken to mean the edge library is absent.
bool EdgeLibraryPresent() {
  CMovraImg a, b;
  mvtest::MakeMovraImage(a, 8, 8, 8, 1);
  b = a;
  tag_OPTCOMMON common{};
  tag_EDGEPRM edge{2, 0, 0};
  return FnEdge(&b, &a, &common, &edge) != -4;
}

class Contract : public DocFixture, public ::testing::WithParamInterface<int> {
 protected:
  void RunOn(int tag, int type);
};

// Each function id runs on all seven types, each run in a fresh document.
TEST_P(Contract, FunctionOnEveryImageType) {
  for (int type : kAllTypes) {
    SCOPED_TRACE("type " + std::to_string(type));
    NewDocument();
    RunOn(GetParam(), type);
  }
}

void Contract::RunOn(int tag, int type) {
  // The conversion to 8 bits runs as the conversion to gray on a two-level image.
  const int f = tag == 4 && type == 1 ? 2 : tag;
  Load(type);
  // Used is cleared here so that the later check for 1 shows the run itself set it.
  if (tag_OPTCOMMON* block = prm.Common(f, type)) block->Used = 0;
  // Stored parameters that fit a 16 x 12 image.
  prm.ChMixer.ChNumOut = 1;
  prm.ReCanvas.NewWidth = 20, prm.ReCanvas.NewHeight = 10;
  const auto before = CurrentSamples();
  const bool enabled = EnabledTypes(f).count(type) != 0;
  EXPECT_EQ(doc->ActionUpdate(tag), enabled);

  // These checks apply to every outcome, refused, failed or successful: no function is left
  // running, the backup is empty and the UI is not busy.
  const int rc = doc->ActionExecute(tag);
  EXPECT_EQ(doc->RunningFuncId(), kNoFunction);
  EXPECT_TRUE(doc->Backup()->GetMain()->HasImage() == false);
  EXPECT_EQ(ui.busy, 0);
  // Undo and redo on a new document's empty stacks, and ids with no enabled types, including 39 to
  // 70, are expected to be refused with -105 on every type.
  if (!enabled) {
    EXPECT_EQ(rc, -105);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"処理が実行できない状態です。キャンセルします。(-105)"});
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(CurrentSamples(), before);
    return;
  }
  // The edge library provides no Robinson, template Prewitt or Kirsch operator.
  const bool expectFailure = (f >= 20 && f <= 22) || (f >= 16 && f <= 19 && !EdgeLibraryPresent());
  EXPECT_EQ(SentMessages(), Refreshes(f)) << "the refreshes run after success and failure alike";
  const CMovraImg& cur = *doc->Current()->GetMain();
  if (expectFailure) {
    EXPECT_EQ(rc, -999);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"(-999)"});
    EXPECT_EQ(CurrentSamples(), before);
    EXPECT_EQ(cur.GetType(), type);
    EXPECT_EQ(doc->UndoCount(), 0u);
    return;
  }
  ASSERT_EQ(rc, 0) << (boxes.texts().empty() ? "" : boxes.texts()[0]);
  if (f == 35) {
    ASSERT_EQ(boxes.texts().size(), 1u);
    // Function 35 reports its label count in one box, with the count read from the work records.
    EXPECT_EQ(boxes.texts()[0], "検出したラベルの数：" + std::to_string(doc->WorkRecords().LabelCount) + "(0)");
  } else {
    EXPECT_TRUE(boxes.texts().empty());
  }
  const Shape want = After(f, type);
  EXPECT_EQ(cur.GetType(), want.type);
  EXPECT_EQ(cur.GetDesc().width, want.width);
  EXPECT_EQ(cur.GetDesc().height, want.height);
  // Measurements 36 to 38 leave the image unchanged and push nothing on the undo stack.
  const bool measures = f >= 36 && f <= 38;
  EXPECT_EQ(doc->UndoCount(), measures ? 0u : 1u);
  EXPECT_EQ(doc->RedoCount(), 0u);
  if (!doc->UndoStack().empty()) {
    // The single undo entry must hold the samples as they were before the run.
    EXPECT_EQ(mvtest::SamplesOf(*doc->UndoStack().front()->GetMain()), before);
  }
  if (measures) {
    EXPECT_EQ(CurrentSamples(), before);
  }
  if (tag_OPTCOMMON* block = prm.Common(f, type)) {
    EXPECT_EQ(block->Used, 1);
  }
  if (InfoTextRebuilt(f)) {
    // For function 28 the info text must contain "20×10"; for most other ids that rebuild it,
    // "16×12".
    const std::string size = std::to_string(want.width) + "×" + std::to_string(want.height);
    EXPECT_NE(std::string(doc->Current()->GetInfoText()).find(size), std::string::npos);
  }
}

// The range 0 to 70 includes ids with no function, which exercise the -105 refusal path.
INSTANTIATE_TEST_SUITE_P(FuncIds, Contract, ::testing::Range(0, 71),
                         [](const auto& info) { return "F" + std::to_string(info.param); });

}  // namespace
