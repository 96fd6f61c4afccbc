// The road of a function: undo and redo, previews, cancel, failures,
// refusals, option dialogs and plug-in functions.
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "doc_fixture.h"
#include "mvcolor.h"
#include "mvplatform/memblock.h"
#include "mvwrappers/wrappers.h"

namespace {

using mvtest::DocFixture;
using Texts = std::vector<std::string>;

// Each helper reads the document only through its current slot or a stack, and every resize run
// gets its own width, so a stack can be checked as a plain list of widths.
class Road : public DocFixture {
 protected:
  // Canvas resize to a width that names the state.
  int ResizeTo(int width) {
    // The width is the only value that changes from run to run. Keeping the height at 12 keeps it
    // equal to the height of the default 16 x 12 image that Load(8) gives.
    prm.ReCanvas.NewWidth = width;
    prm.ReCanvas.NewHeight = 12;
    // The code from ActionExecute is passed straight back, and callers assert that it is 0.
    return doc->ActionExecute(28);
  }
  int Width() const { return doc->Current()->GetMain()->GetDesc().width; }
  // Entries come out in stack order, front first. The front of the undo stack is the newest
  // backup.
  static std::vector<int> Widths(const std::deque<clsMvrChild::Slot>& stack) {
    std::vector<int> out;
    for (auto& e : stack) out.push_back(e->GetMain()->GetDesc().width);
    return out;
  }
};

// Resizes run from width 16 to 17, 18, and so on up to 22. Each run pushes the image it started
// from, giving 16, 17, 18, 19, 20 and 21. Only five are kept, newest first, so the 16 drops out
// and 22 is on show.
TEST_F(Road, SixRunsKeepTheLastFiveBackups) {
  Load(8);
  for (int i = 1; i <= 6; ++i) ASSERT_EQ(ResizeTo(16 + i), 0);
  EXPECT_EQ(Widths(doc->UndoStack()), (std::vector<int>{21, 20, 19, 18, 17}));
  EXPECT_EQ(Width(), 22);
}

// After runs to 17 and 18, the undo stack holds 17 and 16. Undo shows 17 and moves 18 onto the
// redo stack. The run to 30 then pushes 17 again and clears redo.
TEST_F(Road, UndoThenANewRunEmptiesRedo) {
  Load(8);
  ASSERT_EQ(ResizeTo(17), 0);
  ASSERT_EQ(ResizeTo(18), 0);
  ASSERT_EQ(doc->ActionExecute(0), 0);
  EXPECT_EQ(doc->RedoCount(), 1u);
  EXPECT_EQ(Width(), 17);
  ASSERT_EQ(ResizeTo(30), 0);
  EXPECT_EQ(doc->RedoCount(), 0u);
  EXPECT_EQ(Widths(doc->UndoStack()), (std::vector<int>{17, 16}));
}

// Five runs give the undo stack 20, 19, 18, 17 and 16, with 21 on show. Three undos show 18 and
// leave 19, 20 and 21 on the redo stack. Two redos show 20, leaving four undo entries and the 21
// as the only redo entry.
TEST_F(Road, UndoThreeTimesRedoTwice) {
  Load(8);
  for (int i = 1; i <= 5; ++i) ASSERT_EQ(ResizeTo(16 + i), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(doc->ActionExecute(0), 0);
  // Messages from the runs and undos are cleared, so only the two redos are counted. Each redo
  // sends the same three messages.
  sent.clear();
  for (int i = 0; i < 2; ++i) ASSERT_EQ(doc->ActionExecute(1), 0);
  EXPECT_EQ(doc->UndoCount(), 4u);
  EXPECT_EQ(doc->RedoCount(), 1u);
  EXPECT_EQ(Width(), 20);  // the state after the second-to-last run
  EXPECT_EQ(Widths(doc->RedoStack()), (std::vector<int>{21}));
  const std::vector<unsigned> one = {UM_IMAGECHANGED, UM_IMAGERESIZED, UM_REFRESHVIEW};
  std::vector<unsigned> two = one;
  two.insert(two.end(), one.begin(), one.end());
  EXPECT_EQ(SentMessages(), two);
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(Road, MeasurementsLeaveBothStacksAlone) {
  Load(8);
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(ResizeTo(16 + i), 0);
  ASSERT_EQ(doc->ActionExecute(0), 0);
  // Functions 36, 37 and 38 only read the image, so neither stack changes. The fake UI records a
  // single histogram display.
  for (int f : {36, 37, 38}) EXPECT_EQ(doc->ActionExecute(f), 0) << f;
  EXPECT_EQ(doc->UndoCount(), 2u);
  EXPECT_EQ(doc->RedoCount(), 1u);
  EXPECT_EQ(ui.histograms, 1);
  EXPECT_TRUE(doc->IsIdle());
}

TEST_F(Road, CancelAfterPreviewsRestoresTheImage) {
  Load(8);
  prm.FuncCommon[14].BorderMethod = 4;
  const auto before = CurrentSamples();
  // The script stands in for the modal dialog. Its return value is the dialog's answer: 2 cancels
  // the run, which then returns 998, and 1 confirms it.
  ui.script = [&] {
    for (int i = 0; i < 2; ++i) EXPECT_EQ(SendMessage(main, UM_PREVIEW, 0, 0), 0);
    EXPECT_NE(CurrentSamples(), before) << "the preview shows the median";
    // Previews draw into the current slot, while the backup keeps the unmodified image that cancel
    // restores.
    EXPECT_EQ(mvtest::SamplesOf(*doc->Backup()->GetMain()), before) << "the backup is never padded";
    return 2;
  };
  EXPECT_EQ(doc->ActionExecute(14), 998);
  EXPECT_EQ(CurrentSamples(), before);
  EXPECT_EQ(doc->UndoCount(), 0u);
  EXPECT_TRUE(boxes.texts().empty());
  EXPECT_EQ(prm.FuncCommon[14].Used, 0);
  // Each of the two previews sends one refresh, and the restore after cancel sends the third.
  EXPECT_EQ(SentMessages(), (std::vector<unsigned>{UM_REFRESHVIEW, UM_REFRESHVIEW, UM_REFRESHVIEW}));
}

// A preview that changes the size says so before the repaint, so the view
// lays itself out for it; a preview at the size on show does not.
TEST_F(Road, PreviewThatChangesTheSizeSaysSo) {
  // The width goes from 16 to 20 at the same height, so only the first preview changes the size on
  // show.
  Load(8);  // 16 x 12
  prm.ReCanvas.NewWidth = 20;
  prm.ReCanvas.NewHeight = 12;
  std::vector<std::vector<unsigned>> perPreview;
  ui.script = [&] {
    for (int i = 0; i < 2; ++i) {
      sent.clear();
      EXPECT_EQ(SendMessage(main, UM_PREVIEW, 0, 0), 0);
      perPreview.push_back(SentMessages());
    }
    sent.clear();
    return 2;
  };
  EXPECT_EQ(doc->ActionExecute(28), 998);
  // The second preview is already at 20 wide, so no resize message precedes its repaint.
  EXPECT_EQ(perPreview, (std::vector<std::vector<unsigned>>{{UM_IMAGERESIZED, UM_REFRESHVIEW}, {UM_REFRESHVIEW}}));
  EXPECT_EQ(Width(), 16);
  // Cancel goes back to 16 wide, which is a size change again, so the restore sends the full set
  // of three messages.
  EXPECT_EQ(SentMessages(), (std::vector<unsigned>{UM_IMAGECHANGED, UM_IMAGERESIZED, UM_REFRESHVIEW}));
}

TEST_F(Road, PreviewsWithMirrorThenOkGiveOneMedian) {
  Load(8);
  prm.FuncCommon[14].BorderMethod = 4;
  // The expected result is one rank filter of the loaded image, computed directly with the same
  // common block and the record at prm.Rank[2].
  CMovraImg src = *doc->Current()->GetMain(), want = src;
  tag_OPTCOMMON common = prm.FuncCommon[14];
  ASSERT_EQ(FnRankFilter(&want, &src, &common, &prm.Rank[2]), 0);
  ui.script = [&] {
    for (int i = 0; i < 3; ++i) SendMessage(main, UM_PREVIEW, 0, 0);
    return 1;
  };
  // Three previews and then OK must still equal a single filter pass on the original, not a filter
  // of the last preview. The dialog is created exactly once.
  ASSERT_EQ(doc->ActionExecute(14), 0);
  EXPECT_EQ(CurrentSamples(), mvtest::SamplesOf(want));
  EXPECT_EQ(ui.dialogsCreated, std::vector<int>{14});
}

TEST_F(Road, FailureShowsOneMessageAndRestores) {
  Load(8);
  const auto before = CurrentSamples();
  // A width of 0 makes the run fail with -101. It shows one message ending in its code, restores
  // the image, adds no undo entry and leaves Used at 0.
  prm.ReCanvas.NewWidth = 0;  // no image can be made
  EXPECT_EQ(doc->ActionExecute(28), -101);
  EXPECT_EQ(boxes.texts(), Texts{"パラメータが正しくありません。(-101)"});
  EXPECT_EQ(CurrentSamples(), before);
  EXPECT_EQ(doc->UndoCount(), 0u);
  EXPECT_EQ(prm.FuncCommon[28].Used, 0);
}

TEST_F(Road, LabelingFailureShowsOneMessage) {
  std::vector<uint16_t> dots(32 * 32, 0);
  // The dot for i sits at row 2 * (i / 16) and column 2 * (i % 16), so there are 16 x 16 = 256
  // separate single-pixel dots. Function 35 is expected to fail on this image with -5.
  for (int i = 0; i < 256; ++i) dots[(2 * (i / 16)) * 32 + 2 * (i % 16)] = 255;
  CMovraImg img;
  mvtest::MakeMovraImage(img, 32, 32, 8, 1, dots);
  img.SetType(1);
  ASSERT_EQ(doc->SetCurrentImage(img), 0);
  EXPECT_EQ(doc->ActionExecute(35), -5);
  EXPECT_EQ(boxes.texts(), Texts{"処理できるラベル数を超えています。処理をキャンセルしました。(-5)"});
  // The failed run leaves both the samples and the two-level type as they were set.
  EXPECT_EQ(CurrentSamples(), dots);
  EXPECT_EQ(doc->Current()->GetMain()->GetType(), 1);
}

TEST_F(Road, ExceptionInTheExecutionIsMinus999) {
  Load(8);
  const auto before = CurrentSamples();
  ui.script = [] { return 1; };
  // The exception is thrown from inside the run. ActionExecute turns it into -999, shows only the
  // code in the message, restores the image and clears the running function id.
  ui.getParams = [](tag_OPTCOMMON*, void*) { throw std::runtime_error("dialog gone"); };
  EXPECT_EQ(doc->ActionExecute(11), -999);
  EXPECT_EQ(boxes.texts(), Texts{"(-999)"});
  EXPECT_EQ(CurrentSamples(), before);
  EXPECT_EQ(doc->RunningFuncId(), kNoFunction);
}

TEST_F(Road, RefusalDuringARunTouchesNothing) {
  Load(8);
  ui.script = [&] {
    // A second function started while 14 has its dialog open is refused with -105. The backup and
    // the running id of the outer run are left as they were, so the outer run still completes with
    // one undo entry.
    EXPECT_EQ(doc->ActionExecute(10), -105);
    EXPECT_TRUE(doc->Backup()->GetMain()->HasImage());
    EXPECT_EQ(doc->RunningFuncId(), 14);
    return 1;
  };
  EXPECT_EQ(doc->ActionExecute(14), 0);
  EXPECT_EQ(boxes.texts(), Texts{"処理が実行できない状態です。キャンセルします。(-105)"});
  EXPECT_EQ(doc->UndoCount(), 1u);
}

TEST_F(Road, PreviewWithoutARunningFunction) {
  Load(8);
  // With no run in progress, a preview returns -504 and shows one message.
  EXPECT_EQ(SendMessage(main, UM_PREVIEW, 0, 0), -504);
  EXPECT_EQ(boxes.texts(), Texts{"画像処理は実行されていません。プレビュー表示はキャンセルします。(-504)"});
}

TEST_F(Road, StoredWindowSizeIsLimitedToTheImage) {
  Load(8);  // 16 x 12: half sizes up to 5
  prm.FuncCommon[14].WinSize = 40;
  prm.FuncCommon[14].BorderMethod = 4;
  EXPECT_EQ(doc->ActionExecute(14), 0);
  // The stored window size of 40 is written back clamped to the largest size this image allows,
  // and that limit is also stored in MaxWinSize.
  EXPECT_EQ(prm.FuncCommon[14].WinSize, 5);
  EXPECT_EQ(prm.FuncCommon[14].MaxWinSize, 5);
}

TEST_F(Road, LargestHalfSizeFollowsTheImage) {
  // Every dialog is cancelled, so each Load image stays as loaded. One offered half size is
  // recorded per dialog: five from the 4 x 4 image, five from the 2 x 3 image and one from
  // function 26 on the 40 x 40 image.
  ui.script = [] { return 2; };
  Load(8, 4, 4);
  for (int f : {11, 12, 13, 14, 27}) doc->ActionExecute(f);
  Load(8, 2, 3);
  for (int f : {11, 12, 13, 14, 27}) doc->ActionExecute(f);
  Load(1, 40, 40);
  doc->ActionExecute(26);
  EXPECT_EQ(ui.offeredHalfSizes, (std::vector<int>{1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1}));
}

TEST_F(Road, AffineSizeFollowsTheLastExecution) {
  Load(8);
  int calls = 0;
  int previewWidth = 0;
  // Parameters are fetched again for every execution. With XX = 2, the preview (first call,
  // AutoSize on) doubles the width from 16 to 32, and the final run (AutoSize off) keeps it at 16.
  ui.getParams = [&](tag_OPTCOMMON*, void* record) {
    auto* r = static_cast<tag_AFFINEPRM*>(record);
    r->XX = 2.0;
    r->AutoSize = ++calls == 1;  // the preview sizes automatically, the final run does not
  };
  ui.script = [&] {
    SendMessage(main, UM_PREVIEW, 0, 0);
    previewWidth = doc->Current()->GetMain()->GetDesc().width;
    return 1;
  };
  ASSERT_EQ(doc->ActionExecute(30), 0);
  EXPECT_EQ(previewWidth, 32);
  EXPECT_EQ(doc->Current()->GetMain()->GetDesc().width, 16);
  // The stored record keeps the values of the last execution, not those of the preview.
  EXPECT_EQ(prm.Affine[0].AutoSize, 0);
}

TEST_F(Road, SkipNextDlgRunsWithoutADialog) {
  Load(8);
  ui.script = [] { return 1; };
  // With SkipNextDlg set, the run creates no dialog. Once it is cleared, the same function opens
  // its dialog.
  prm.FuncCommon[11].SkipNextDlg = 1;
  EXPECT_EQ(doc->ActionExecute(11), 0);
  EXPECT_TRUE(ui.dialogsCreated.empty());
  prm.FuncCommon[11].SkipNextDlg = 0;
  EXPECT_EQ(doc->ActionExecute(11), 0);
  EXPECT_EQ(ui.dialogsCreated, std::vector<int>{11});
}

TEST_F(Road, DepthRunsAfterKernelRunsFreeOnlyTheirOwnTables) {
  Load(8);
  // Six functions run back to back on one document, and the image ends up 8-bit with no message
  // shown.
  for (int f : {27, 3, 4, 9, 2, 5}) EXPECT_EQ(doc->ActionExecute(f), 0) << f;
  EXPECT_EQ(doc->Current()->GetMain()->GetType(), 8);
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(Road, TonePreviewChangesOnlyThePalette) {
  Load(8);
  const auto before = CurrentSamples();
  ui.script = [&] {
    SendMessage(main, UM_PREVIEW, 0, 0);
    // The tone preview must leave the sample values untouched while its dialog is open.
    EXPECT_EQ(CurrentSamples(), before);
    return 1;
  };
  EXPECT_EQ(doc->ActionExecute(5), 0);
  EXPECT_EQ(ui.dialogsCreated, std::vector<int>{5});
  EXPECT_EQ(doc->UndoCount(), 1u);
}

// A plug-in function as the environment hands it over.
struct PlugIn {
  // These are static so that the capture-free function pointers handed to the host can reach them.
  // They keep their values across tests, so each test resets them.
  static inline int calls[6];  // Prepare, SetSize, Process, PostProc, ProcMsg, CanExec
  static inline intptr_t lastMessage = 0;
  static inline int32_t prepareAnswer = 0;
  // The comma operator counts the call first and then yields whether the type is 8, so the
  // function is offered only for 8-bit images.
  static int32_t CanExec(int32_t type, const tag_IMAGEDESC*, tag_OPTCOMMON*) { return ++calls[5], type == 8; }
  static int32_t Prepare(int32_t, tag_IMAGEDESC*, void*, int32_t, tag_IMAGEDESC*, void*, tag_OPTCOMMON*) {
    ++calls[0];
    // A test sets this to make Prepare fail: -991 aborts the run and -990 cancels it.
    return prepareAnswer;
  }
  static int32_t SetSize(int32_t* type, tag_IMAGEDESC*, tag_OPTCOMMON*) {
    ++calls[1];
    *type = 1;
    return 0;
  }
  static int32_t Process(int32_t, tag_IMAGEDESC* desc, void* bits, int32_t, tag_IMAGEDESC*, void*, tag_OPTCOMMON*) {
    ++calls[2];
    // A two-level picture, as its type says: the first row white, the rest black.
    std::memset(bits, 0, static_cast<size_t>(desc->stride) * static_cast<size_t>(desc->height));
    // The size is computed as size_t before multiplying, so the product of stride and height
    // cannot overflow an int.
    std::memset(bits, 255, static_cast<size_t>(desc->stride));
    return 0;
  }
  static int32_t PostProc(int32_t, tag_IMAGEDESC*, void*, int32_t, tag_IMAGEDESC*, void*, tag_OPTCOMMON*) {
    ++calls[3];
    // Clean-up fails with -5. The test expects the run to succeed anyway, with no message.
    return -5;
  }
  static int32_t ProcMsg(intptr_t lParam, int32_t, tag_IMAGEDESC*, void*, int32_t, tag_IMAGEDESC*, void*,
                         tag_OPTCOMMON*) {
    ++calls[4];
    lastMessage = lParam;
    // The lParam is recorded and -1 is returned. The relay still reports 0, as the check further
    // down expects.
    return -1;
  }
};

class OnePlugIn : public IMvrDocEnv {
 public:
  tag_DISPLAYLUT DisplayTables() const override { return {}; }
  bool UserFuncCalls(int slot, int entry, MvrUserFuncCalls* c) const override {
    // Only slot 1, entry 2 has entries. Every other pair answers false, so the host sees no
    // function there.
    if (slot != 1 || entry != 2) return false;
    *c = {&PlugIn::CanExec, &PlugIn::Prepare, &PlugIn::SetSize, &PlugIn::Process, &PlugIn::PostProc,
          &PlugIn::ProcMsg};
    return true;
  }
};

TEST_F(Road, PlugInFunctionRunsItsEntries) {
  OnePlugIn env;
  NewDocument(&env);
  // The counters are static and shared with other tests, so they are zeroed before this one runs.
  std::fill(std::begin(PlugIn::calls), std::end(PlugIn::calls), 0);
  PlugIn::prepareAnswer = 0;
  // The function id is 39 + 8 * slot + entry, which is 49 for slot 1, entry 2.
  const int f = 39 + 8 * 1 + 2;
  Load(16);
  EXPECT_FALSE(doc->ActionUpdate(f));
  Load(8);
  EXPECT_TRUE(doc->ActionUpdate(f));
  // Id f + 1 is entry 3, which the environment refuses, so it is never enabled.
  EXPECT_FALSE(doc->ActionUpdate(f + 1));
  ASSERT_EQ(doc->ActionExecute(f), 0);
  EXPECT_EQ(PlugIn::calls[0], 1);
  EXPECT_EQ(PlugIn::calls[1], 1);
  EXPECT_EQ(PlugIn::calls[2], 1);
  EXPECT_EQ(PlugIn::calls[3], 1);
  const CMovraImg& cur = *doc->Current()->GetMain();
  EXPECT_EQ(cur.GetType(), 1);
  // The entry is pre-filled with ones so that a palette entry reading back as black shows it
  // really was written.
  RGBQUAD q{1, 1, 1, 1};
  cur.GetPaletteEntry(100, &q);
  EXPECT_EQ(q.rgbRed + q.rgbGreen + q.rgbBlue, 0);
  EXPECT_EQ(cur.RowPtr(0)[3], 255);
  EXPECT_EQ(doc->UndoCount(), 1u);
  // A failing clean-up of the plug-in still refreshes every window.
  EXPECT_EQ(SentMessages(), (std::vector<unsigned>{UM_IMAGECHANGED, UM_IMAGERESIZED, UM_REFRESHVIEW}));
  EXPECT_TRUE(boxes.texts().empty());

  // Messages from the plug-in reach only existing entries, silently.
  EXPECT_EQ(doc->RelayUserFuncMsg((1 << 16) | 2, 77), 0);
  EXPECT_EQ(PlugIn::lastMessage, 77);
  for (intptr_t w : {intptr_t{(4 << 16) | 2}, intptr_t{(1 << 16) | 8}, intptr_t{(1 << 16) | 3}})
    doc->RelayUserFuncMsg(w, 5);
  EXPECT_EQ(PlugIn::calls[4], 1);
  EXPECT_TRUE(boxes.texts().empty());
}

// A plug-in that halves the width and previews twice from its Prepare, as
// a plug-in's own dialog would.
struct HalvingPlugIn {
  // Prepare previews twice through host, so host must be set before the run starts.
  static int32_t CanExec(int32_t, const tag_IMAGEDESC*, tag_OPTCOMMON*) { return 1; }
  static int32_t Prepare(int32_t, tag_IMAGEDESC*, void*, int32_t, tag_IMAGEDESC*, void*, tag_OPTCOMMON*) {
    // Each preview runs the whole SetSize and Process sequence.
    for (int i = 0; i < 2; ++i) SendMessage(host, UM_PREVIEW, 0, 0);
    return 0;
  }
  static int32_t SetSize(int32_t*, tag_IMAGEDESC* desc, tag_OPTCOMMON*) {
    desc->width /= 2;
    return 0;
  }
  static int32_t Process(int32_t, tag_IMAGEDESC* desc, void* bits, int32_t, tag_IMAGEDESC*, void*, tag_OPTCOMMON*) {
    std::memset(bits, 9, static_cast<size_t>(desc->stride) * static_cast<size_t>(desc->height));
    return 0;
  }
  static inline HWINDOW host = nullptr;
};

class HalvingEnv : public IMvrDocEnv {
 public:
  tag_DISPLAYLUT DisplayTables() const override { return {}; }
  bool UserFuncCalls(int slot, int entry, MvrUserFuncCalls* c) const override {
    if (slot != 0 || entry != 0) return false;
    *c = {&HalvingPlugIn::CanExec, &HalvingPlugIn::Prepare, &HalvingPlugIn::SetSize, &HalvingPlugIn::Process,
          nullptr, nullptr};
    return true;
  }
};

TEST_F(Road, PlugInSizeIsAskedForTheStartImageAtEveryPreview) {
  HalvingEnv env;
  NewDocument(&env);
  HalvingPlugIn::host = main;
  Load(8, 32, 6);
  // If the size were asked of a previewed image, the width would halve again. It stays 16, half of
  // the 32-wide start image, and the undo entry keeps the 32.
  ASSERT_EQ(doc->ActionExecute(39), 0);
  EXPECT_EQ(Width(), 16);
  ASSERT_EQ(doc->UndoCount(), 1u);
  EXPECT_EQ(doc->UndoStack().front()->GetMain()->GetDesc().width, 32);
  EXPECT_TRUE(boxes.texts().empty());
}

TEST_F(Road, PlugInAbortIsShownAsNine99) {
  OnePlugIn env;
  NewDocument(&env);
  PlugIn::prepareAnswer = -991;
  Load(8);
  const auto before = CurrentSamples();
  // Prepare's -991 maps to 999 and shows a message ending in 999. The later -990 maps to 998 as a
  // silent cancel.
  EXPECT_EQ(doc->ActionExecute(39 + 8 + 2), 999);
  EXPECT_EQ(boxes.texts(), Texts{"処理を中止しました。(999)"});
  EXPECT_EQ(CurrentSamples(), before);
  PlugIn::prepareAnswer = -990;
  boxes.Clear();
  EXPECT_EQ(doc->ActionExecute(39 + 8 + 2), 998);
  EXPECT_TRUE(boxes.texts().empty());
  // The static answer is reset so it does not leak into other tests.
  PlugIn::prepareAnswer = 0;
}

// Every change that reaches the image marks it modified (the save-changes
// question asks then); what only reads it, or ends without a change, does not.
TEST_F(Road, ChangesThatReachTheImageMarkItModified) {
  OnePlugIn env;
  NewDocument(&env);
  const int plugIn = 39 + 8 + 2;
  auto previewThen = [&](int answer) {
    return [this, answer] {
      SendMessage(main, UM_PREVIEW, 0, 0);
      return answer;
    };
  };
  // Each case names a function, the dialog script, the plug-in's Prepare answer, the expected code
  // and whether the image ends up modified.
  struct Case {
    const char* name;
    int funcId;
    std::function<int()> dialog;  // null: the function runs without one
    int32_t prepare;              // the plug-in's answer to Prepare
    int rc;
    bool modified;
  } cases[] = {
      {"inversion", 10, nullptr, 0, 0, true},
      {"median with OK", 14, [] { return 1; }, 0, 0, true},
      {"median previewed, then OK", 14, previewThen(1), 0, 0, true},
      {"undo", 0, nullptr, 0, 0, true},
      {"redo", 1, nullptr, 0, 0, true},
      {"plug-in", plugIn, nullptr, 0, 0, true},
      {"median previewed, then Cancel", 14, previewThen(2), 0, 998, false},
      {"plug-in cancelled", plugIn, nullptr, -990, 998, false},
      {"histogram", 36, nullptr, 0, 0, false},
      {"projections", 37, nullptr, 0, 0, false},
      {"features", 38, nullptr, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(8);
    // The inversion gives undo an entry to work on, and it is done before Modified is cleared.
    ASSERT_EQ(doc->ActionExecute(10), 0);  // something to undo
    // Redo needs an entry on the redo stack, so that case first undoes the inversion.
    if (c.funcId == 1) {
      ASSERT_EQ(doc->ActionExecute(0), 0);
    }
    doc->Modified = false;  // as after a save
    ui.script = c.dialog;
    PlugIn::prepareAnswer = c.prepare;
    const auto before = CurrentSamples();
    EXPECT_EQ(doc->ActionExecute(c.funcId), c.rc);
    EXPECT_EQ(doc->Modified, c.modified);
    // Runs that leave the flag clear must also leave every sample as it was.
    if (!c.modified) {
      EXPECT_EQ(CurrentSamples(), before);
    }
  }
  // The static answer goes back to 0 so it cannot affect later tests.
  PlugIn::prepareAnswer = 0;

  // A failed run restores the image and leaves the flag.
  Load(8);
  doc->Modified = false;
  // The failed run restores the image without setting Modified.
  prm.ReCanvas.NewWidth = 0;
  EXPECT_EQ(doc->ActionExecute(28), -101);
  EXPECT_FALSE(doc->Modified);
}

TEST_F(Road, OpenResultWindowKeepsTheDocumentBusyUntilReleased) {
  Load(8);
  const auto before = CurrentSamples();
  // With keepResults set, the result window stays open after the run. Until ReleaseResultForm is
  // called, the document is not idle and refuses function 10, though its image can still be used.
  ui.keepResults = true;
  for (int kind : {0, 1}) {
    // Kind 0 runs function 37 and kind 1 runs function 38. Only kind 1 puts an image in the extra
    // slot.
    ASSERT_EQ(doc->ActionExecute(37 + kind), 0);
    EXPECT_FALSE(doc->IsIdle());
    EXPECT_TRUE(doc->CanUseImage());
    EXPECT_FALSE(doc->ActionUpdate(10));
    EXPECT_EQ(doc->Extra()->GetMain()->HasImage(), kind == 1);
    if (kind == 1) {
      EXPECT_EQ(doc->HighlightValue(40, 0), 0);
      RGBQUAD q{};
      doc->Current()->GetMain()->GetPaletteEntry(40, &q);
      // HighlightValue changes palette entry 40, and the test expects its channels to sum to 510.
      // Releasing the form restores the gray palette.
      EXPECT_EQ(q.rgbRed + q.rgbGreen + q.rgbBlue, 510);
    }
    EXPECT_EQ(doc->ReleaseResultForm(0, kind), 0);
    EXPECT_TRUE(doc->IsIdle());
    EXPECT_FALSE(doc->Extra()->GetMain()->HasImage());
    EXPECT_TRUE(doc->Current()->GetMain()->IsGrayPalette());
    EXPECT_EQ(CurrentSamples(), before);
  }
  EXPECT_EQ(doc->UndoCount(), 0u);
  boxes.Clear();
  // Once the forms are closed, highlighting fails with -503 and an unknown form kind returns -1.
  // Both show a message, and the message for the unknown kind carries -101.
  EXPECT_EQ(doc->HighlightValue(3, 0), -503);
  EXPECT_EQ(doc->ReleaseResultForm(0, 2), -1);
  EXPECT_EQ(boxes.texts(), (Texts{"特徴量画面が表示されていません。(-503)",
                                  "フォームの形式が不明です。確保したメモリを解放できません。(-101)"}));
}

TEST_F(Road, ResultWindowsStillOpenAreReleasedWithTheDocument) {
  Load(8);
  ui.keepResults = true;
  ASSERT_EQ(doc->ActionExecute(38), 0);
  // NewDocument releases the still-open result window along with the arrays it holds.
  NewDocument();  // the leak checker sees the arrays freed
}

// A nonzero answer for every size makes every memory block request fail while the hook is
// installed.
int FailEveryBlock(size_t) { return 1; }

TEST_F(Road, BackupThatCannotBeMadeEndsTheRunUntouched) {
  Load(8);
  const auto before = CurrentSamples();
  MemSetFailHook(&FailEveryBlock);
  const int rc = doc->ActionExecute(10);
  // The hook is removed before any check, so memory blocks made after this point are allocated
  // normally.
  MemSetFailHook(nullptr);
  EXPECT_EQ(rc, -201);
  EXPECT_EQ(boxes.texts(), Texts{"メモリ容量が不足しています。(-201)"});
  EXPECT_EQ(CurrentSamples(), before);
  EXPECT_EQ(doc->UndoCount(), 0u);
}

// The inversion takes the current slot itself as its backup and writes every
// pixel of a new current image: what it leaves must be what a copy of the
// image, inverted, would be, byte for byte (palette, row padding and the
// bytes behind the rows included), and the undo entry the image as it was.
TEST_F(Road, InversionLeavesExactlyWhatACopyInvertedWould) {
  // The whole memory block is copied from its header for MemSize bytes, so the palette, row
  // padding and trailing bytes are all compared.
  auto blockBytes = [](const CMovraImg& img) {
    const auto* base = reinterpret_cast<const uint8_t*>(img.GetHeader());
    return std::vector<uint8_t>(base, base + MemSize(img.GetHandle()));
  };
  for (int type : {1, 8, 16, 24, 32, 48, 64}) {
    SCOPED_TRACE(type);
    Load(type, 7, 5, static_cast<unsigned>(type));
    CMovraImg& img = *doc->Current()->GetMain();
    const tag_IMAGEDESC d = img.GetDesc();
    // Row padding and palette that only a copy would carry along.
    const int pixels = d.width * d.channels * d.bitsPerSample / 8;
    for (int y = 0; y < d.height; ++y)
      for (int i = pixels; i < d.stride; ++i) img.RowPtr(y)[i] = static_cast<uint8_t>(0xA0 + i + y);
    if (d.channels == 1 && d.bitsPerSample == 8) img.SetPaletteEntry(9, RGBQUAD{1, 2, 3, 4});
    const std::vector<uint8_t> before = blockBytes(img);
    const std::string text = doc->Current()->GetInfoText();
    CMovraImg expected(img);
    // Inverting the original's bits into a full copy gives the expected block: same header,
    // palette and padding, with inverted pixels.
    ASSERT_EQ(COLOR_Inverse(&d, expected.GetBits(), img.GetBits()), 0);

    ASSERT_EQ(doc->ActionExecute(10), 0);
    const CMovraChildImg& current = *doc->Current();
    EXPECT_EQ(blockBytes(*current.GetMain()), blockBytes(expected));
    EXPECT_EQ(current.GetMain()->GetType(), type);
    EXPECT_EQ(std::string(current.GetInfoText()), text);
    // Only 8-bit images without 4 channels are compared against a freshly made quarter image.
    if (d.bitsPerSample == 8 && d.channels != 4) {  // shown as it is: its quarter image is rebuilt
      CMovraImg quarter;
      ASSERT_EQ(expected.MakeQuarter(&quarter), 0);
      EXPECT_EQ(blockBytes(*current.GetQuarter()), blockBytes(quarter));
    }
    ASSERT_EQ(doc->UndoCount(), 1u);
    EXPECT_EQ(blockBytes(*doc->UndoStack().front()->GetMain()), before);
    EXPECT_EQ(std::string(doc->UndoStack().front()->GetInfoText()), text);
    // After the run the backup slot is empty, because the backup went onto the undo stack.
    EXPECT_FALSE(doc->Backup()->GetMain()->HasImage());
    // A fresh document per type keeps the undo entries of earlier types out of the counts.
    NewDocument();
  }
}

TEST_F(Road, DisplayRebuildCoversEveryStackEntry) {
  Load(8);
  // Load is 16 wide. Resizes to 20 and 24 and then an undo leave 20 on show, 16 on the undo stack
  // and 24 on the redo stack.
  ASSERT_EQ(ResizeTo(20), 0);
  ASSERT_EQ(ResizeTo(24), 0);
  ASSERT_EQ(doc->ActionExecute(0), 0);
  sent.clear();
  doc->Current()->GetQuarter()->Free();
  for (const auto* stack : {&doc->UndoStack(), &doc->RedoStack()})
    for (const auto& e : *stack) e->GetQuarter()->Free();
  // Every freed quarter image, including those on both stacks, is rebuilt, and a single refresh
  // message is sent.
  doc->RefreshAllDisplays();
  EXPECT_EQ(SentMessages(), std::vector<unsigned>{UM_REFRESHVIEW});
  EXPECT_TRUE(doc->Current()->GetQuarter()->HasImage());
  for (const auto* stack : {&doc->UndoStack(), &doc->RedoStack()})
    for (const auto& e : *stack) EXPECT_TRUE(e->GetQuarter()->HasImage());
}

TEST(DocumentCodes, ImageAndLibraryCodesAreMapped) {
  // Image codes map one to one, -997 and -998 both map to -199, and the unlisted -7 falls through
  // to -999.
  const int img[][2] = {{0, 0}, {-1, -101}, {-2, -105}, {-3, -201}, {-4, -311}, {-5, -321},
                        {-997, -199}, {-998, -199}, {-7, -999}};
  for (const auto& [in, out] : img) EXPECT_EQ(clsMvrChild::MapImgError(in), out) << in;
  // Only -990 and -991 map to the cancel code 998 and the abort code 999. Any other nonzero value,
  // positive or negative, maps to -999.
  const int lib[][2] = {{0, 0}, {-990, 998}, {-991, 999}, {-1, -999}, {5, -999}};
  for (const auto& [in, out] : lib) EXPECT_EQ(clsMvrChild::MapLibError(in), out) << in;
}

}  // namespace
