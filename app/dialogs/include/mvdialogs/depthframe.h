// TDepthFrame: what the three method frames of the depth and tone dialog
// share. Each frame keeps the conversion, the current channel, the
// same-for-all flag and its method's data for all four channels; data of
// channels beyond the conversion are carried unchanged. Operations return 0
// or a negative code: -101 a bad argument, -105 no current channel (outside
// 0..3), -311 a file that does not load.
#pragma once
#include <QWidget>

#include <istream>
#include <string>

#include "mv/export.h"
#include "mvdialogs/depthconv.h"
#include "mvparams/prmrecords.h"

namespace mvdlg {
// A cell or edit of the depth editors as a number: a 32-bit decimal taken
// unsigned (so a negative one lies above every maximum), `fallback` for text
// that is no such number.
MV_CLASS_EXPORT uint32_t UnsignedText(const QString& text, uint32_t fallback);
// Shows `text` with the warning icon and the application title.
MV_CLASS_EXPORT void ShowWarning(const QString& text);
}  // namespace mvdlg

class MV_CLASS_EXPORT TDepthFrame : public QWidget {
 public:
  explicit TDepthFrame(QWidget* parent = nullptr);

  // Takes the conversion of `code` and sets up what depends on it; -101 for
  // a code not in the table (the frame keeps its conversion).
  int SetConversion(int code);
  // The current channel, the same-for-all flag and the frame's part of the record.
  void SetRecord(int channel, int32_t sameForAll, const tag_DEPTHPRM& record);
  // The frame's part back into the record.
  virtual void GetRecord(tag_DEPTHPRM* record) const = 0;
  // The current channel's data into the controls.
  virtual int ShowValues() = 0;
  // The controls into the current channel's data, then copied to every
  // channel when the same-for-all flag is set.
  virtual int ReadControls() = 0;
  // The frame's share of the dialog's enable step.
  virtual int UpdateEnables() { return 0; }
  // Reads the controls, makes channel n current and shows it.
  int SetChannel(int n);
  // Switching either way leaves every channel equal to the current one.
  int SetSameForAll(int flag);
  // The conversion's default data into every channel, then shown.
  virtual int SetDefault() = 0;
  // Reads the method's file and commits it only when it loads whole.
  virtual int LoadTableFile(std::istream& in) = 0;
  // Reads the controls, then gives the method's file as text.
  virtual int SaveTableFile(std::string* text) = 0;

  const TDepthConversion& Conversion() const { return *conv_; }
  int Channel() const { return channel_; }
  int32_t SameForAll() const { return same_; }

 protected:
  virtual void TakeRecord(const tag_DEPTHPRM& record) = 0;
  virtual void ConversionChanged() {}
  // Copies the current channel's data to channel `to` (what it holds).
  virtual void CopyChannel(int to) = 0;

  bool HasChannel() const { return channel_ >= 0 && channel_ <= 3; }
  // The current channel to every other channel of the conversion; -105
  // without a current channel.
  int CopyToAll();
  // CopyToAll when the same-for-all flag is set.
  int CopyIfSame() { return same_ ? CopyToAll() : 0; }
  // After a user action changed the current channel: CopyIfSame, then
  // ShowValues; false after the message of the step that failed.
  bool CopyAndShow(const QString& showFailed);

  const TDepthConversion* conv_;
  int channel_ = 0;
  int32_t same_ = 0;
};
