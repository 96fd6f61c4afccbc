// The QFileDialog backend and its replaceable hook.
#include "mvplatform/filedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <mutex>

namespace {
std::mutex g_mutex;
FileDialogHandler g_handler;

bool runWithQt(FileDialogRequest& request) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title),
                     QString::fromStdString(request.folder));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.defaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
  QStringList filters;
  for (const auto& f : FileDialogNameFilters(request.filter)) filters << QString::fromStdString(f);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex : 1;
    dialog.selectNameFilter(filters[index - 1]);
  }
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  request.fileName = dialog.selectedFiles().first().toStdString();
  int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  if (chosen >= 0) request.filterIndex = chosen + 1;
  return true;
}
}  // namespace

std::vector<std::string> FileDialogNameFilters(const std::string& filter) {
  std::vector<std::string> out;
  QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    // The patterns go last in parentheses, where QFileDialog looks for them.
    out.push_back((parts[i].trimmed() + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')')).toStdString());
  }
  return out;
}

bool FileDialogRun(FileDialogRequest& request) {
  FileDialogHandler handler;
  {
    std::lock_guard lock(g_mutex);
    handler = g_handler;
  }
  return handler ? handler(request) : runWithQt(request);
}

void FileDialogSetHandler(FileDialogHandler handler) {
  std::lock_guard lock(g_mutex);
  g_handler = std::move(handler);
}
