// TDepthFrame: the shared part of the frame contract.
#include "mvdialogs/depthframe.h"

#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/textconv.h"
#include "mvplatform/msgbox.h"

namespace mvdlg {

uint32_t UnsignedText(const QString& text, uint32_t fallback) {
  int value = 0;
  return TextToInt(text, &value) ? static_cast<uint32_t>(value) : fallback;
}

void ShowWarning(const QString& text) {
  MessageBoxShow(text.toUtf8().constData(), nullptr, MV_ICON_WARNING, MV_BUTTONS_OK);
}

}  // namespace mvdlg

TDepthFrame::TDepthFrame(QWidget* parent) : QWidget(parent), conv_(&DefaultDepthConversion()) {}

int TDepthFrame::SetConversion(int code) {
  const TDepthConversion* conv = FindDepthConversion(code);
  if (conv == nullptr) return -101;
  conv_ = conv;
  ConversionChanged();
  return 0;
}

void TDepthFrame::SetRecord(int channel, int32_t sameForAll, const tag_DEPTHPRM& record) {
  channel_ = channel;
  same_ = sameForAll != 0 ? 1 : 0;
  TakeRecord(record);
}

int TDepthFrame::SetChannel(int n) {
  if (n < 0 || n >= conv_->channels) return -101;
  if (int rc = ReadControls()) return rc;
  channel_ = n;
  return ShowValues();
}

int TDepthFrame::SetSameForAll(int flag) {
  if (flag != 0 && flag != 1) return -101;
  // Switching on sets the flag before the controls are read, switching off
  // clears it after: either way every channel ends equal to the current one.
  if (flag == 1) same_ = 1;
  const int rc = ReadControls();
  if (flag == 0) same_ = 0;
  if (rc) return rc;
  return ShowValues();
}

bool TDepthFrame::CopyAndShow(const QString& showFailed) {
  if (CopyIfSame() != 0) {
    mvdlg::ShowInfo(QStringLiteral("テーブルのコピーができませんでした。"));
    return false;
  }
  if (ShowValues() != 0) {
    mvdlg::ShowInfo(showFailed);
    return false;
  }
  return true;
}

int TDepthFrame::CopyToAll() {
  if (!HasChannel()) return -105;
  for (int c = 0; c < conv_->channels; ++c)
    if (c != channel_) CopyChannel(c);
  return 0;
}
