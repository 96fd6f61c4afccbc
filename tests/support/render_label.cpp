// mv_render_label TEXT OUT.png: draws TEXT as a label of the toolkit's own
// look on the window background and saves the pixels the text covers, so
// that a test under Xvfb can look for that text on the screen.
#include <QApplication>
#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TEXT OUT.png\n", argv[0]);
    return 2;
  }
  QLabel label(QString::fromUtf8(argv[1]));
  label.adjustSize();
  const QImage image = label.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb background = image.pixel(0, 0);
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return 1;  // nothing drawn
  return image.copy(left, top, right - left + 1, bottom - top + 1).save(QString::fromUtf8(argv[2])) ? 0 : 1;
}
