// clsMainProc: loading and saving for the image channel, open and save commands.
#include <cstdio>
#include <filesystem>

#include "mvmainwin/formmain.h"
#include "mvmainwin/maindocument.h"
#include "mvmainwin/mainproc.h"
#include "mvplatform/msgbox.h"

using namespace mvmain;


int clsMainProc::LoadFile(int, tag_FILEINFO& info) {
  int format = FormatFromPath(info.Path);
  if (format == kFormatNone) {
    const std::string text = "拡張子 " + FileSuffix(info.Path) +
                             " のファイル形式には対応していません。RAWファイル形式で読み込みますか？";
    if (MessageBoxShow(text.c_str(), kAppTitle, MV_ICON_QUESTION, MV_BUTTONS_YESNO | MV_DEFAULT_BUTTON2) !=
        MV_ANSWER_YES)
      return 998;
    format = kFormatRaw;
  }
  const int rc = form_->Document()->OpenFile(info.Path, format);
  if (rc == 0) UpdateCaption();
  return rc;
}

int clsMainProc::SaveFile(int, tag_FILEINFO& info) {
  MainDocument* doc = form_->Document();
  const int format = SaveFormat(doc->CurrentType(), info.FilterIndex);
  if (format == kFormatNone) {
    MessageBoxShow("不明なフィルタが選択されています。処理をキャンセルします。", kAppTitle, MV_ICON_ERROR,
                   MV_BUTTONS_OK);
    return -101;
  }
  // The save question's Yes writes the opened file itself, under its own
  // name, in the format that name gives. A name from the save dialog takes
  // the extension of the chosen format; that name is settled before anything
  // is asked, and the overwrite question names it.
  const std::string path = savingInPlace_ ? info.Path : ReplaceSuffix(info.Path, SuffixOf(format));
  std::error_code ec;
  if (!savingInPlace_ && std::filesystem::exists(path, ec)) {
    const std::string text = path + " は既に存在します。\n上書きしますか？";
    if (MessageBoxShow(text.c_str(), kAppTitle, MV_ICON_QUESTION, MV_BUTTONS_YESNO | MV_DEFAULT_BUTTON2) !=
        MV_ANSWER_YES)
      return 999;
  }
  info.Path = path;
  const int rc = doc->SaveFile(path, format);
  if (rc == 0) UpdateCaption();
  return rc;
}

void clsMainProc::OpenCommand() {
  SetFilter(0, kImageFilter);
  OpenCurrentDialog(0);
}

int clsMainProc::SaveCommand() {
  const char* filter = SaveFilterFor(form_->Document()->CurrentType());
  if (!filter) {
    MessageBoxShow("不正な画像モードです。", kAppTitle, MV_ICON_ERROR, MV_BUTTONS_OK);
    return -101;
  }
  tag_FILEINFO info;
  info.Path = InitialSaveName(GetFileName(0), GetDialogPath(0));
  info.Folder = std::filesystem::path(info.Path).parent_path().string();
  SetFilter(0, filter);
  return SaveDialog(0, info);
}

void clsMainProc::SetModified(int channel) {
  if (!ValidChannel(channel)) return;
  const MainDocument* doc = form_->Document();
  m_Status[channel].Modified = doc && doc->Modified() ? 1 : 0;
}

int clsMainProc::SaveCurrent(int channel) {
  if (!ValidChannel(channel)) return -101;
  const std::string path = GetFileName(channel);
  // A pasted or captured image has the new-file name, not a file. A raw
  // file keeps its layout nowhere but in the description it was read with,
  // which a save does not write back: the user picks the file for it.
  const int format = FormatFromPath(path);
  const bool inPlace = !path.empty() && path != m_Data[channel].NewFileName &&
                       (format == kFormatBmp || format == kFormatTiff);
  const int index = inPlace ? SaveFilterIndex(form_->Document()->CurrentType(), format) : 0;
  if (index == 0) {
    // The question may come from the open command, whose dialog follows with its own filter.
    const std::string filter = m_Data[channel].Filter;
    const int rc = SaveCommand();
    SetFilter(channel, filter);
    return rc;
  }
  m_nCurrent = channel;
  tag_FILEINFO info;
  info.Path = path;
  info.Folder = std::filesystem::path(path).parent_path().string();
  info.FilterIndex = index;
  savingInPlace_ = true;
  const int rc = Save(info);
  savingInPlace_ = false;
  return rc;
}

int clsMainProc::QuerySaveImage() {
  if (ChannelCount() == 0) return 0;  // before start-up: no image to lose
  m_nCurrent = 0;
  return QuerySave();
}
