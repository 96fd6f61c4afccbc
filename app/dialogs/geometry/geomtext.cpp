// Number texts of the geometry dialogs.
#include "geomtext.h"

#include <climits>
#include <cmath>

#include "mvdialogs/textconv.h"
#include "mvplatform/numtext.h"

namespace mvgeomdlg {

double ReadValue(const QString& text, double fallback) {
  double value;
  if (mvdlg::TextToFloat(text, &value)) return value;
  const QByteArray bytes = text.trimmed().toLatin1();
  char* end = nullptr;
  value = ParseDoubleC(bytes.constData(), &end);
  // Kept only when the whole trimmed text was consumed and the result is not finite, so "1e999"
  // returns its infinity while "12abc" or an empty text returns fallback.
  if (!bytes.isEmpty() && end == bytes.constData() + bytes.size() && !std::isfinite(value)) return value;
  return fallback;
}

int32_t ReadInteger(const QString& text, int32_t fallback) {
  int value;
  if (mvdlg::TextToInt(text, &value)) return value;
  const QString digits = text.trimmed();
  const bool negative = digits.startsWith(QLatin1Char('-'));
  const QStringView rest = QStringView(digits).mid(negative || digits.startsWith(QLatin1Char('+')) ? 1 : 0);
  // A bare sign, an empty text or any non-digit gives fallback.
  if (rest.isEmpty()) return fallback;
  for (QChar c : rest)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return fallback;
  // Reached only by a run of digits TextToInt refused, e.g. "99999999999", which becomes
  // INT32_MAX, or INT32_MIN with a leading minus.
  return negative ? INT32_MIN : INT32_MAX;
}

}  // namespace mvgeomdlg
