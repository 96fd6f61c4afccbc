// MainDocument's defaults and the basic document.
#include <QAction>

#include "mvmainwin/maindocument.h"
#include <cstdio>

#include "mvplatform/incomplete_write.h"
#include "mvplatform/msgbox.h"
#include "mvplatform/usermessages.h"
#include "mvplatform/window.h"

// 0 means no slot or a slot without an image; otherwise it is the main image's type.
int MainDocument::CurrentType() const {
  CMovraChildImg* slot = CurrentSlot();
  return slot && slot->GetMain()->HasImage() ? slot->GetMain()->GetType() : 0;
}

bool MainDocument::CanUseImage() const { return IsIdle() && CurrentType() != 0; }

void MainDocument::ActionExecute(QAction*, int) {}

// The default document disables every action it is asked about, and its ActionExecute does
// nothing.
void MainDocument::ActionUpdate(QAction* action, int) { action->setEnabled(false); }

BasicDocument::BasicDocument(const tag_DISPLAYLUT* tables, const tag_IMAGEDESC* rawDesc)
    : tables_(tables), rawDesc_(rawDesc), slot_(std::make_unique<CMovraChildImg>()) {}

CMovraChildImg* BasicDocument::CurrentSlot() const { return slot_.get(); }

// Loads into a new slot and swaps it in only on success, so a failed load keeps the current image
// and fileName_. Format 0 reads raw samples with rawDesc_'s layout, using 8 bits when
// bitsPerSample is 0. Without rawDesc_, every field is 0.
int BasicDocument::OpenFile(const std::string& path, int format) {
  auto slot = std::make_unique<CMovraChildImg>();
  const tag_IMAGEDESC raw = rawDesc_ ? *rawDesc_ : tag_IMAGEDESC{};
  int rc = format == 0 ? slot->GetMain()->Load(path.c_str(), 0, raw.width, raw.height,
                                                  raw.bitsPerSample ? raw.bitsPerSample : 8,
                                                  raw.colourType, raw.planar, raw.byteOrder)
                       : slot->GetMain()->Load(path.c_str(), format);
  if (rc != 0) {
    char text[96];
    std::snprintf(text, sizeof text, "ファイルを読み込めませんでした。(%d)", rc);
    MessageBoxShow(text, nullptr, MV_ICON_INFORMATION, MV_BUTTONS_OK);
    return rc;
  }
  slot->MakeInfoText();
  slot->MakeDisplay(tables_ ? *tables_ : tag_DISPLAYLUT{});
  slot_ = std::move(slot);
  fileName_ = path;
  // The host learns of the new size before the change notice.
  if (host_) {
    SendMessage(host_, UM_IMAGERESIZED, 0, 1);
    SendMessage(host_, UM_IMAGECHANGED, 0, 0);
  }
  return 0;
}

int BasicDocument::SaveFile(const std::string& path, int format) {
  // The watch is made before Save, so its Note can tell about this write if Save fails.
  const IncompleteWriteWatch incomplete;
  const int rc = slot_->GetMain()->Save(path.c_str(), format);
  if (rc != 0) {
    const std::string text = "ファイルを保存できませんでした。(" + std::to_string(rc) + ")" + incomplete.Note();
    MessageBoxShow(text.c_str(), nullptr, MV_ICON_INFORMATION, MV_BUTTONS_OK);
    return rc;
  }
  // The name changes only after a successful save.
  fileName_ = path;
  return 0;
}

void BasicDocument::RefreshAllDisplays() {
  // Without an image there is nothing to redraw, and the host is not told.
  if (!slot_->GetMain()->HasImage()) return;
  slot_->MakeDisplay(tables_ ? *tables_ : tag_DISPLAYLUT{});
  if (host_) SendMessage(host_, UM_REFRESHVIEW, 0, 0);
}
