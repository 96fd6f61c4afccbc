// The QFileDialog backend and its replaceable hook.
#include "mvplatform/filedialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <mutex>
#include <utility>

namespace {
std::mutex g_mutex;
FileDialogHandler g_handler;

// The "text|patterns|..." pairs, the patterns split at ';'.
std::vector<std::pair<QString, QStringList>> FilterPairs(const std::string& filter) {
  std::vector<std::pair<QString, QStringList>> out;
  QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) patterns << p.trimmed();
    out.emplace_back(parts[i].trimmed(), patterns);
  }
  return out;
}

// The open dialog looks for a name that is not there as typed with the
// default extension, so "photo" finds photo.bmp; a name that is there, an
// extension-less raw file, opens as typed. Its 開く button takes every name
// that Enter takes.
class DefaultExtDialog : public QFileDialog {
 public:
  DefaultExtDialog(QWidget* parent, const QString& caption, const QString& folder, bool save,
                   const QString& defaultExt)
      : QFileDialog(parent, caption, folder), defaultExt_(defaultExt) {
    // The accept mode makes the dialog's buttons anew.
    setAcceptMode(save ? AcceptSave : AcceptOpen);
    setFileMode(save ? AnyFile : ExistingFile);
    auto* box = findChild<QDialogButtonBox*>();
    auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (save || box == nullptr || name == nullptr || box->button(QDialogButtonBox::Open) == nullptr) return;
    openButton_ = box->button(QDialogButtonBox::Open);
    // Runs after the dialog's own update, which was connected first.
    connect(name, &QLineEdit::textChanged, this, [this] { KeepOpenEnabled(); });
    openButton_->installEventFilter(this);
  }

  void accept() override {
    const QStringList chosen = selectedFiles();
    auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!defaultExt_.isEmpty() && chosen.size() == 1 && name != nullptr && !QFileInfo::exists(chosen.first())) {
      const QString withExt = chosen.first() + QLatin1Char('.') + defaultExt_;
      if (QFileInfo::exists(withExt)) name->setText(withExt);
    }
    QFileDialog::accept();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == openButton_ && event->type() == QEvent::EnabledChange) KeepOpenEnabled();
    return QFileDialog::eventFilter(watched, event);
  }

 private:
  // The toolkit greys 開く out while the name is not one its list shows
  // ("photo" for photo.bmp, a file the filter hides), though Enter takes it:
  // a name or a selection is enough, and a click then does what Enter does,
  // for both end in accept().
  void KeepOpenEnabled() {
    if (!openButton_->isEnabled() && !selectedFiles().isEmpty()) openButton_->setEnabled(true);
  }

  QString defaultExt_;
  QPushButton* openButton_ = nullptr;
};

bool runWithQt(FileDialogRequest& request) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
  const QString caption = QString::fromStdString(request.title);
  const QString folder = QString::fromStdString(request.folder);
  DefaultExtDialog dialog(QApplication::activeWindow(), caption, folder, request.save,
                          request.save ? QString() : QString::fromStdString(request.defaultExt));
  if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // Only a saved name gets the extension added: an opened one only tries it.
  if (request.save && !request.defaultExt.empty())
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
  // Each choice shows its own text only, as the filter gives it; the
  // patterns the dialog applies stay out of sight.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  QStringList filters, shown;
  for (const auto& f : FileDialogNameFilters(request.filter)) filters << QString::fromStdString(f);
  for (const auto& pair : FilterPairs(request.filter)) shown << pair.first.simplified();
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex : 1;
    dialog.selectNameFilter(filters[index - 1]);
  }
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  request.fileName = dialog.selectedFiles().first().toStdString();
  // The dialog names the choice by its whole filter or by its shown text.
  const QString selected = dialog.selectedNameFilter();
  int chosen = static_cast<int>(filters.indexOf(selected));
  if (chosen < 0) chosen = static_cast<int>(shown.indexOf(selected.simplified()));
  if (chosen >= 0) request.filterIndex = chosen + 1;
  return true;
}
}  // namespace

std::vector<std::string> FileDialogNameFilters(const std::string& filter) {
  std::vector<std::string> out;
  for (auto& [text, patterns] : FilterPairs(filter)) {
    // "*.*" means every file, also a name without a dot.
    for (QString& p : patterns)
      if (p == QStringLiteral("*.*")) p = QStringLiteral("*");
    // The patterns go last in parentheses, where QFileDialog looks for them.
    out.push_back((text + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')).toStdString());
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
