// Writes what the main window must show, as the program draws it, for
// layout_xvfb_test.sh to find on its screenshot: the tool bar's pictures
// (enabled and disabled, 16 x 16 with their transparency) and a text in the
// status bar's font (black on white).
// Usage: screen_pictures FOLDER STATUS-TEXT (on the test's X server).
#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <string>

#include "mvmainwin/formmain.h"

namespace {

void SaveText(const QFont& font, const QString& text, const QString& path) {
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(text) + 4, metrics.height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(2, metrics.ascent(), text);
  p.end();
  image.save(path);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) return 2;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  TFormMain form((folder + QStringLiteral("/movra32")).toStdString(), {});
  const char* const tools[] = {"OpenAction",     "SaveAsAction", "UndoAction",   "RedoAction",   "CopyAction",
                               "PasteAction",    "ZoomAction",   "WideAction",   "Dsp100Action", "DspAllAction",
                               "JumpMarkAction", "GridAction",   "DumpAction",   "FreeAction",   "OptionAction"};
  for (const char* name : tools) {
    const QIcon icon = form.Action(name)->icon();
    if (icon.isNull()) return 1;
    const QString base = folder + QLatin1Char('/') + QString::fromLatin1(name);
    icon.pixmap(QSize(16, 16), QIcon::Normal).save(base + QStringLiteral("-on.png"));
    icon.pixmap(QSize(16, 16), QIcon::Disabled).save(base + QStringLiteral("-off.png"));
  }
  SaveText(form.StatusPanel(2)->font(), QString::fromLocal8Bit(argv[2]), folder + QStringLiteral("/status.png"));
  form.close();
  return 0;
}
