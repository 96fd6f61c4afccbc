// A document without windows: the main window is a registered handle that
// records what it is sent and passes UM_PREVIEW on; option dialogs are
// scripted (or real ones, through `create`); message boxes are recorded.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "message_recorder.h"
#include "movra_image_builder.h"
#include "mvdocument/mvrchild.h"
#include "mvplatform/usermessages.h"
#include "reference_tools.h"

namespace mvtest {

// A dialog that runs a script while it is "shown" and answers OK or Cancel.
class ScriptedDlg : public IMvrOptionDlg {
 public:
  ScriptedDlg(std::function<int()> script, std::function<void(tag_OPTCOMMON*, void*)> getParams)
      : script_(std::move(script)), getParams_(std::move(getParams)) {}
  int ShowModal() override {
    visible_ = true;
    const int answer = script_ ? script_() : 1;
    visible_ = false;
    return answer;
  }
  void GetParams(tag_OPTCOMMON* block, void* record) override {
    if (getParams_) getParams_(block, record);
  }
  bool IsVisible() const override { return visible_; }

 private:
  std::function<int()> script_;
  std::function<void(tag_OPTCOMMON*, void*)> getParams_;
  bool visible_ = false;
};

class ScriptedUi : public IMvrDocUi {
 public:
  // Null: every function runs without a dialog.
  std::function<int()> script;
  std::function<void(tag_OPTCOMMON*, void*)> getParams;
  // Set: makes the dialog instead of the script (the program's own dialogs).
  std::function<std::unique_ptr<IMvrOptionDlg>(const MvrOptionDlgRequest&)> create;
  std::vector<int> dialogsCreated;
  std::vector<int> offeredHalfSizes;  // MaxWinSize handed to each dialog
  int histograms = 0;
  bool keepResults = false;  // a result window takes the measurement arrays
  std::function<void(int kind)> whileResultOpens;  // what the window does as it opens
  std::vector<int> resultsClosed;                  // kinds the document let go
  int busy = 0;

  std::unique_ptr<IMvrOptionDlg> CreateOptionDlg(const MvrOptionDlgRequest& request) override {
    if (!script && !create) return nullptr;
    dialogsCreated.push_back(request.funcId);
    offeredHalfSizes.push_back(request.block->MaxWinSize);
    if (create) return create(request);
    return std::make_unique<ScriptedDlg>(script, getParams);
  }
  void ShowHistogram(HWINDOW, int, const tag_HISTDATA&) override { ++histograms; }
  bool ShowAnalyResult(HWINDOW, int kind, void*) override {
    if (whileResultOpens) whileResultOpens(kind);
    return keepResults;
  }
  void CloseAnalyResult(int kind) override { resultsClosed.push_back(kind); }
  void SetBusy(bool on) override { busy += on ? 1 : -1; }
};

class DocFixture : public ::testing::Test {
 protected:
  DocFixture()
      : prm(dir.file("movra32")),
        main(WindowRegister(&DocFixture::MainProc, this)) {
    NewDocument();
  }
  ~DocFixture() override {
    owned.reset();
    WindowUnregister(main);
  }

  // A fresh document on the same parameter store and windows.
  void NewDocument(IMvrDocEnv* env = nullptr) {
    owned.reset();
    owned = std::make_unique<clsMvrChild>(main, prm, env, &ui);
    doc = owned.get();
    boxes.Clear();
    sent.clear();
  }

  static intptr_t MainProc(void* self, unsigned message, intptr_t, intptr_t lParam) {
    auto* f = static_cast<DocFixture*>(self);
    if (message == UM_PREVIEW) return f->doc->RunPreview();
    f->sent.push_back({message, lParam});
    return 0;
  }

  // A random image of the type (1 two-level, 8, 16, 24, 32, 48, 64).
  void Load(int type, int width = 16, int height = 12, unsigned seed = 5) {
    std::mt19937 rng(seed);
    const int bits = type == 16 || type == 48 || type == 64 ? 16 : 8;
    const int channels = type == 1 ? 1 : type / bits;
    auto samples = RandomSamples(rng, static_cast<size_t>(width) * height * channels, bits == 8 ? 256 : 65536);
    if (type == 1)
      for (auto& s : samples) s = s < 100 ? 255 : 0;
    CMovraImg img;
    MakeMovraImage(img, width, height, bits, channels, samples);
    img.SetType(type);
    ASSERT_EQ(doc->SetCurrentImage(img), 0);
    sent.clear();
  }
  std::vector<uint16_t> CurrentSamples() const { return SamplesOf(*doc->Current()->GetMain()); }
  std::vector<unsigned> SentMessages() const {
    std::vector<unsigned> out;
    for (auto& m : sent) out.push_back(m.first);
    return out;
  }

  TempDir dir;
  MessageRecorder boxes;
  clsMovraPrm prm;
  ScriptedUi ui;
  HWINDOW main;
  std::unique_ptr<clsMvrChild> owned;
  clsMvrChild* doc = nullptr;
  std::vector<std::pair<unsigned, intptr_t>> sent;
};

}  // namespace mvtest
