// Writes the seed corpus of the clipboard fuzz target into <folder>: BMP and
// PNG files of the kinds other programs put on the clipboard, and pictures of
// every pixel format laid out byte by byte.
#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

int g_seeds = 0;

void Save(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  ++g_seeds;
}

QImage Random(QImage::Format format, int width, int height, std::mt19937& rng) {
  QImage image(width, height, format);
  for (qsizetype i = 0; i < image.sizeInBytes(); ++i) image.bits()[i] = static_cast<uchar>(rng());
  if (format == QImage::Format_Indexed8 || image.depth() == 1) {
    QList<QRgb> table(image.depth() == 1 ? 2 : 256);
    for (QRgb& c : table) c = static_cast<QRgb>(rng()) | 0xFF000000u;
    image.setColorTable(table);
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  std::mt19937 rng(21);
  // Encoded files: the mode byte, then the file.
  const QImage::Format encoded[] = {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_Grayscale8,
                                    QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Grayscale16};
  int n = 0;
  for (QImage::Format format : encoded)
    for (int mode : {0, 1}) {
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      if (!Random(format, 7, 5, rng).save(&buffer, mode == 0 ? "BMP" : "PNG")) continue;
      Save(dir / ("file-" + std::to_string(n++)), std::string(1, static_cast<char>(mode)) + bytes.toStdString());
    }
  // Laid-out pictures: mode 2, format, width - 1, height - 1, colour count,
  // the colours, then the rows.
  for (int format = 1; format < QImage::NImageFormats; ++format) {
    std::string bytes = {2, static_cast<char>(format - 1), 6, 4, 2};
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(rng());
    for (int i = 0; i < 7 * 5 * 8; ++i) bytes += static_cast<char>(rng());
    Save(dir / ("layout-" + std::to_string(format)), bytes);
  }
  std::printf("%d seeds\n", g_seeds);
  return 0;
}
