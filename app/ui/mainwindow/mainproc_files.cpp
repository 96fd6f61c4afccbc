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
  // The name written is settled before anything is asked, and the overwrite
  // question names that file.
  const std::string path = ReplaceSuffix(info.Path, SuffixOf(format));
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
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

void clsMainProc::SaveCommand() {
  const char* filter = SaveFilterFor(form_->Document()->CurrentType());
  if (!filter) {
    MessageBoxShow("不正な画像モードです。", kAppTitle, MV_ICON_ERROR, MV_BUTTONS_OK);
    return;
  }
  tag_FILEINFO info;
  info.Path = InitialSaveName(GetFileName(0), GetDialogPath(0));
  info.Folder = std::filesystem::path(info.Path).parent_path().string();
  SetFilter(0, filter);
  SaveDialog(0, info);
}
