// CSV files in Shift-JIS through an atomic write.
#include "mvplatform/csvfile.h"

#include <cerrno>
#include <cstring>

#include "mvplatform/fileio.h"
#include "mvplatform/sjis.h"

int CsvFileWrite(const std::string& path, std::string_view text) {
  const std::string sjis = Utf8ToSjis(text);
  if (WriteFileAtomic(path.c_str(), sjis.data(), sjis.size()) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

std::string SystemErrorText(int error) {
  char buffer[256];
  // The GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text ? text : "";
}
