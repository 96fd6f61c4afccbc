// The arithmetic plug-in as the program meets it: copied into a temporary
// program folder's UserFunc/, loaded and opened by the real host, with a
// host window that records the previews it is sent. Dialog helpers find the
// plug-in's controls by their names, as a reader of the plug-in would.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image_builder.h"
#include "message_recorder.h"
#include "mvdialogs/postprocframe.h"
#include "mvenv/env.h"
#include "mvparams/movraprm.h"
#include "mvplatform/ini.h"
#include "mvradiogroup/radiogroup.h"
#include "qt_test_app.h"
#include "reference_tools.h"

namespace arithtest {

constexpr int kGray = 1;  // function 1: 8-bit gray
constexpr int kRgb = 2;   // function 2: 24-bit RGB

// The dialog's controls, found by name.
struct ArithmeticDialog {
  explicit ArithmeticDialog(QDialog* d) : dlg(d) {
    ok = dlg->findChild<QPushButton*>(QStringLiteral("ButtonOK"));
    cancel = dlg->findChild<QPushButton*>(QStringLiteral("ButtonCancel"));
    preview = dlg->findChild<QPushButton*>(QStringLiteral("ButtonPreview"));
    open = dlg->findChild<QPushButton*>(QStringLiteral("BitBtnOpen"));
    hide = dlg->findChild<QCheckBox*>(QStringLiteral("CheckHideDlg"));
    file = dlg->findChild<QLineEdit*>(QStringLiteral("EditFileName"));
    type = dynamic_cast<TRadioGroup*>(dlg->findChild<QWidget*>(QStringLiteral("RadioGroupType")));
    frame = dynamic_cast<TPostProcFrame*>(dlg->findChild<QWidget*>(QStringLiteral("FramePostProc1")));
  }
  bool complete() const { return ok && cancel && preview && open && hide && file && type && frame; }
  void choose(int typeCode) { type->Button(typeCode)->click(); }

  QDialog* dlg;
  QPushButton* ok;
  QPushButton* cancel;
  QPushButton* preview;
  QPushButton* open;
  QCheckBox* hide;
  QLineEdit* file;
  TRadioGroup* type;
  TPostProcFrame* frame;
};

// Writes `image` (rows top first; B, G, R for colour) as a BMP file through
// Pillow, a writer independent of the program's.
inline void WriteBmpWithPillow(const std::string& path, const mvtest::TestImage& image) {
  const tag_IMAGEDESC& d = image.desc;
  std::vector<uint8_t> packed;
  for (int y = 0; y < d.height; ++y) {
    const uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * d.stride;
    packed.insert(packed.end(), row, row + d.width * d.channels);
  }
  mvtest::WriteBytes(path + ".raw", packed);
  const char* code = R"(
import sys
import numpy as np
from PIL import Image
path, w, h, c = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
a = np.fromfile(path + ".raw", dtype=np.uint8).reshape(h, w, c)
Image.fromarray(a[:, :, 0] if c == 1 else a[:, :, ::-1].copy()).save(path, format="BMP")
)";
  ASSERT_EQ(
      mvtest::RunPython(code, {path, std::to_string(d.width), std::to_string(d.height), std::to_string(d.channels)}),
      0);
}

// An image of the function's type with its pixels, rows top first.
inline mvtest::TestImage MakeImage(int function, int width, int height, unsigned seed) {
  mvtest::TestImage img(width, height, 8, function == kGray ? 1 : 3);
  std::mt19937 rng(seed);
  img.randomise(rng);
  return img;
}

class PluginTest : public ::testing::Test {
 protected:
  PluginTest() : prm_(dir.file("movra32")) {
    std::filesystem::create_directories(dir.file("UserFunc"));
    std::filesystem::copy_file(MV_ARITH_PLUGIN, PluginPath());
    std::memcpy(blocks, prm_.UserCommon, sizeof blocks);
    host.resize(200, 100);
    hostHandle = WindowAttach(&host, [this](unsigned message, intptr_t wParam, intptr_t lParam) -> intptr_t {
      previews.push_back({message, wParam, lParam});
      if (onPreview) onPreview();
      return 0;
    });
  }
  ~PluginTest() override {
    if (env) {
      if (opened_) env->CloseUserFuncs(blocks);
      env.reset();
    }
    IniDiscard(IniPath().c_str());
  }

  std::string PluginPath() const { return dir.file("UserFunc/MovraArithmeticFunc.mvl"); }
  std::string IniPath() const { return dir.file("UserFunc/MovraArithmeticFunc.ini"); }

  // Loads the plug-in (clsEnv construction) and opens it (first activation).
  clsEnv& Open() {
    env = std::make_unique<clsEnv>(dir.file("movra32"));
    env->OpenUserFuncs(hostHandle, blocks);
    opened_ = true;
    return *env;
  }
  // Term of both functions, then Close: the settings are written.
  void Close() {
    env->CloseUserFuncs(blocks);
    opened_ = false;
  }
  const UserFuncEntry& Fn(int function) const { return *env->UserFunc(clsEnv::kFirstUserFuncId + function - 1); }
  tag_OPTCOMMON& Stored(int function) { return blocks[0][function - 1]; }

  // Runs `call` (an entry that shows the dialog); `drive` works the dialog
  // while it is shown and must end it. False in *shown when no dialog came.
  int32_t WithDialog(const std::function<int32_t()>& call, const std::function<void(ArithmeticDialog&)>& drive,
                     bool* shown = nullptr) {
    bool driven = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (d == nullptr) return;
      driven = true;
      EXPECT_EQ(d->objectName(), QStringLiteral("DlgArithmetic"));
      ArithmeticDialog controls(d);
      EXPECT_TRUE(controls.complete());
      if (!controls.complete()) {
        d->reject();
        return;
      }
      drive(controls);
      if (d->isVisible()) {
        ADD_FAILURE() << "the dialog is still open";
        d->reject();
      }
    });
    const int32_t rc = call();
    if (shown)
      *shown = driven;
    else
      EXPECT_TRUE(driven);
    return rc;
  }

  // Prepare of the function with the dialog driven, on these images.
  int32_t Prepare(int function, mvtest::TestImage& current, mvtest::TestImage& backup, tag_OPTCOMMON* work,
                  const std::function<void(ArithmeticDialog&)>& drive, bool* shown = nullptr) {
    const int32_t type = function == kGray ? 8 : 24;
    return WithDialog(
        [&] {
          return Fn(function).Prepare(type, &current.desc, current.data(), type, &backup.desc, backup.data(), work);
        },
        drive, shown);
  }
  int32_t Process(int function, mvtest::TestImage& current, mvtest::TestImage& backup, tag_OPTCOMMON* work) {
    const int32_t type = function == kGray ? 8 : 24;
    return Fn(function).Process(type, &current.desc, current.data(), type, &backup.desc, backup.data(), work);
  }
  int32_t PostProc(int function, mvtest::TestImage& current, mvtest::TestImage& backup, tag_OPTCOMMON* work) {
    const int32_t type = function == kGray ? 8 : 24;
    return Fn(function).PostProc(type, &current.desc, current.data(), type, &backup.desc, backup.data(), work);
  }

  // Picks `path` through the open button and the file dialog, then OK.
  static void PickAndOk(ArithmeticDialog& d, mvtest::FileDialogRecorder& files, const std::string& path, int typeCode) {
    files.QueueAnswer(path);
    d.open->click();
    d.choose(typeCode);
    d.ok->click();
  }

  struct Sent {
    unsigned message;
    intptr_t wParam;
    intptr_t lParam;
  };

  QApplication* app_ = mvtest::TestApp();  // before any widget
  mvtest::TempDir dir;
  mvtest::MessageRecorder boxes;
  mvtest::FileDialogRecorder files;
  QWidget host;
  HWINDOW hostHandle = nullptr;
  std::vector<Sent> previews;
  std::function<void()> onPreview;
  std::unique_ptr<clsEnv> env;
  tag_OPTCOMMON blocks[4][8]{};

 private:
  clsMovraPrm prm_;
  bool opened_ = false;
};

}  // namespace arithtest
