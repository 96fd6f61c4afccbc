// The module state, the dialog's run and its end.
#include "plugin_state.h"

#include <QApplication>

#include "dlgarithmetic.h"

namespace arith {

const ArithmeticFunction kFunctions[2] = {
    {"Gray8", "&8ビットグレー...", 8},
    {"Rgb8", "&8ビットRGB...", 24},
};

PluginState& State() {
  static PluginState state;
  return state;
}

int32_t Prepare(int function, int32_t backupType, const tag_IMAGEDESC* backupDesc, tag_OPTCOMMON* work) {
  if (backupType != kFunctions[function].imageType || backupDesc == nullptr || work == nullptr) return -1;
  // The dialog lives in the host's application; without one there is none to show.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return -1;
  PluginState& st = State();
  ArithmeticSettings& settings = st.settings[function];
  settings.Desc = *backupDesc;
  PostProc();  // a dialog a run left behind
  st.dialog = new TDlgArithmetic(st.host);
  st.dialogFunction = function;
  st.dialog->SetPreviewMessage(st.previewMessage, st.entryIndex[function]);
  st.dialog->SetParams(*work, settings);
  return st.dialog->exec() == QDialog::Accepted ? 0 : -990;
}

int32_t PostProc() {
  PluginState& st = State();
  delete st.dialog.data();
  st.dialog = nullptr;
  st.dialogFunction = -1;
  return 0;
}

}  // namespace arith
