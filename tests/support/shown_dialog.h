// An option dialog shown over a stand-in main window that reads the
// dialog's records at every preview, as the document does, with message
// boxes recorded. Header-only: a test that includes it links mvplatform.
#pragma once
#include <vector>

#include "message_recorder.h"
#include "mv/optcommon.h"
#include "preview_window.h"
#include "qt_test_app.h"

namespace mvtest {

// A common block as the document hands it to a dialog.
inline tag_OPTCOMMON OptCommon(int winSize = 1, int largest = 25, int border = 0, int autoPreview = 0) {
  tag_OPTCOMMON c{};
  c.WinSize = winSize;
  c.MaxWinSize = largest;
  c.BorderMethod = border;
  c.AutoPreView = autoPreview;
  c.PostProc.Gain = 1;
  c.PostProc.ClipMax = 255;
  return c;
}

template <typename Dlg, typename Record>
struct ShownDialog {
  bool app = (TestApp(), true);  // before any widget
  MessageRecorder boxes;
  PreviewWindow owner;
  Dlg dlg{owner.handle()};
  tag_OPTCOMMON common{};
  Record record{};
  std::vector<Record> previewed;

  // `extra`: the dialog's own SetParams arguments before the records.
  template <typename... Extra>
  ShownDialog(const tag_OPTCOMMON& c, const Record& r, Extra... extra) {
    owner.onPreview = [this] {
      Read();
      previewed.push_back(record);
    };
    dlg.SetParams(extra..., c, r);
    dlg.show();
  }
  void Read() { dlg.GetParams(&common, &record); }
};

}  // namespace mvtest
