// TDepthOptDlg: loading and saving the method's table file.
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "mvdialogs/depthdlg.h"
#include "mvdialogs/depthframe.h"
#include "mvdialogs/dlgcommon.h"
#include "mvdialogs/regularfile.h"
#include "mvplatform/busy_cursor.h"
#include "mvplatform/filedialog.h"
#include "mvplatform/fileio.h"
#include "mvplatform/incomplete_write.h"

namespace {
struct FileKind {
  const char* filter;
  const char* ext;
  const char* loadFailed;
  const char* saveFailed;
};
constexpr FileKind kKinds[3] = {
    {"線形方式データ(*.lin)|*.lin|全てのファイル|*.*", "lin", "Lineテーブルのロードができませんでした。",
     "Lineテーブルのセーブができませんでした。"},
    {"ビット指定方式データ(*.bit)|*.bit|全てのファイル|*.*", "bit", "Bitテーブルのロードができませんでした。",
     "Bitテーブルのセーブができませんでした。"},
    {"LUT方式データ(*.lut)|*.lut|全てのファイル|*.*", "lut", "LUTテーブルのロードができませんでした。",
     "LUTテーブルのセーブができませんでした。"},
};

// The name without its own extension, so that the new default one applies;
// a dot in a folder name is not an extension.
std::string WithoutExtension(const std::string& name) {
  std::filesystem::path p(name);
  p.replace_extension();
  return p.string();
}

// The file's name and the system's text for the error, or `fallback`
// when the system gave none.
QString SystemMessage(const std::string& path, int error, const char* fallback) {
  if (error == 0) return QString::fromUtf8(fallback);
  return QString::fromStdString(path) + QStringLiteral("\n\n") + QString::fromLocal8Bit(std::strerror(error));
}
}  // namespace

void TDepthOptDlg::LoadButtonClick() { FileStep(false); }

void TDepthOptDlg::SaveButtonClick() { FileStep(true); }

void TDepthOptDlg::FileStep(bool save) {
  const int method = record_.MethodSelect;
  TDepthFrame* frame = Frame(method);
  if (frame == nullptr) return mvdlg::ShowInfo(QStringLiteral("不明な変換方法が選択されています。"));
  const FileKind& kind = kKinds[method];
  std::string& name = save ? saveName_ : openName_;
  FileDialogRequest request;
  request.save = save;
  request.folder = tableFolder_;
  request.fileName = WithoutExtension(name);
  request.filter = kind.filter;
  request.defaultExt = kind.ext;
  request.overwritePrompt = true;
  if (!FileDialogRun(request)) return;
  const std::string path = request.fileName;
  name = path;  // kept whole when the step fails

  QString message;
  bool done = false;
  {
    BusyCursor hourglass;
    if (save) {
      // The controls are read and the text made before the file is touched;
      // the old file is replaced only by a whole new one.
      std::string text;
      if (frame->SaveTableFile(&text) != 0) {
        message = QString::fromUtf8(kind.saveFailed);
      } else {
        const IncompleteWriteWatch incomplete;
        errno = 0;
        if (WriteFileAtomic(path.c_str(), text.data(), text.size()) != 0)
          message = SystemMessage(path, errno, kind.saveFailed) + QString::fromStdString(incomplete.Note());
        else
          done = true;
      }
    } else {
      errno = 0;
      // A pipe or a directory is refused here, never waited on.
      mvtext::RegularFileIn in(path);
      if (!in.IsOpen()) {
        message = SystemMessage(path, errno, kind.loadFailed);
      } else if (frame->LoadTableFile(in) != 0) {
        message = QString::fromUtf8(kind.loadFailed);
      } else {
        done = true;
      }
    }
  }
  if (done) openName_ = saveName_ = std::filesystem::path(path).filename().string();
  if (!message.isEmpty()) mvdlg::ShowInfo(message);
}
