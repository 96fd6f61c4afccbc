// Number text of the dialogs' edit boxes.
#include "mvdialogs/textconv.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "mvplatform/numtext.h"

namespace mvdlg {

namespace {
// Only what a plain decimal number is made of: strtod alone would also take
// hexadecimal floats, "inf" and "nan".
bool PlainNumberChars(const QByteArray& text) {
  if (text.isEmpty()) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
  return true;
}
}  // namespace

bool TextToFloat(const QString& text, double* value) {
  const QByteArray bytes = text.trimmed().toLatin1();
  if (!PlainNumberChars(bytes)) return false;
  char* end = nullptr;
  const double v = ParseDoubleC(bytes.constData(), &end);
  if (end != bytes.constData() + bytes.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool IsBareSignOrPoint(const QString& text) {
  return text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("-.") || text == QLatin1String(".");
}

bool TextToInt(const QString& text, int* value) {
  const QByteArray bytes = text.trimmed().toLatin1();
  if (bytes.isEmpty()) return false;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (!((c >= '0' && c <= '9') || (i == 0 && (c == '+' || c == '-')))) return false;
  }
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(bytes.constData(), &end, 10);
  if (end != bytes.constData() + bytes.size() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

QString FloatToText(double value) {
  // A zero shows as "0" whatever its sign: "-0" is no number a person types.
  return QString::fromStdString(FormatDoubleC(value == 0.0 ? 0.0 : value));
}

QString FloatToText3(double value) { return QString::number(value, 'f', 3); }

QString NotAFloatMessage(const QString& text) {
  return QStringLiteral("'%1' は浮動小数点数ではありません").arg(text);
}

}  // namespace mvdlg
