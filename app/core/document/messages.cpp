// Result codes of the document: their texts, the message box and the
// mapping of image-class and library codes.
#include <cstdio>
#include <string>

#include "mvdocument/mvrchild.h"
#include "mvplatform/msgbox.h"

// An unlisted code gives an empty text, so ShowError shows just the code in parentheses.
const char* clsMvrChild::ErrorText(int code) {
  switch (code) {
    case -101: return "パラメータが正しくありません。";
    case -105: return "処理が実行できない状態です。キャンセルします。";
    case -199: return "要求の処理は実装されていません。";
    case -201: return "メモリ容量が不足しています。";
    case -311: return "ファイルの読み込みが失敗しました。";
    case -321: return "ファイルのセーブできませんでした。";
    case -602: return "ハンドルが複製できませんでした。";
    case -1030: return "クリップボードが開けませんでした。";
    case -1031: return "クリップボードから画像を取得できませんでした。";
    case -1032: return "クリップボードに画像を転送できませんでした。";
    case 998: return "キャンセルしました。";
    case 999: return "処理を中止しました。";
    default: return "";
  }
}

void clsMvrChild::ShowError(int code, const char* text, const std::string& below) {
  // A given text replaces the table's; the code in parentheses and then `below` always follow.
  const std::string message = std::string(text ? text : ErrorText(code)) + "(" + std::to_string(code) + ")" + below;
  MessageBoxShow(message.c_str(), nullptr, MV_ICON_INFORMATION, MV_BUTTONS_OK);
}

// Image-class codes -1 to -5 become document codes; -997 and -998 mean not implemented; anything
// else is -999.
int clsMvrChild::MapImgError(int code) {
  switch (code) {
    case 0: return 0;
    case -1: return -101;
    case -2: return -105;
    case -3: return -201;
    case -4: return -311;
    case -5: return -321;
    case -997: case -998: return -199;
    default: return -999;
  }
}

// Only abort (999) and cancel (998) survive; every other library failure becomes -999, and
// ActionExecute shows no message for 998.
int clsMvrChild::MapLibError(int code) {
  switch (code) {
    case 0: return 0;
    case -991: return 999;
    case -990: return 998;
    default: return -999;
  }
}
