// movra32: the program entry.
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mvdump/formdump.h"
#include "mvenv/env.h"
#include "mvmainwin/application.h"
#include "mvmainwin/formmain.h"
#include "mvoptions/aboutdlg.h"
#include "mvoptions/optiondlg.h"
#include "mvplatform/translations.h"

int main(int argc, char** argv) {
  // Under a file size limit (ulimit -f) a write past it would end the
  // program with SIGXFSZ, and the open picture with it. Ignored, the write
  // fails with EFBIG and the save that met it is refused as on a full disk.
  // The plug-ins run in this process and are covered too.
  ::signal(SIGXFSZ, SIG_IGN);
  TMovraApplication app(argc, argv);
  // The application name is the title of message boxes. No display name:
  // Qt would append it to every window's caption.
  QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
  InstallQtTranslations();  // without them Qt's own texts stay English
  std::error_code ec;
  std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) program = std::filesystem::absolute(argv[0]).string();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  try {
    TFormMain form(program, arguments);
    form.RunOptionDialog = [](QWidget* owner) { return RunOptionDlg(owner, *g_Env, *g_MovraPrm); };
    form.RunAboutDialog = [](QWidget* owner) { RunAboutDlg(owner); };
    // Hidden until the pixel-value command shows it; destroyed before its owner.
    TFormDump dump(g_Env->IniPath, &form);
    form.SetDumpWindow(&dump);
    form.show();
    return app.Run();
  } catch (const std::exception& e) {
    ShowEscapedException(e);
    return 1;
  }
}
