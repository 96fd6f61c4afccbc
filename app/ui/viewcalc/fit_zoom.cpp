// The zoom that fits the whole image into the client area.
#include <algorithm>

#include "mvviewcalc/viewcalc.h"

namespace mvview {

int CalcFitZoom(int clientWidth, int clientHeight, int width, int height) {
  if (clientWidth < 16 || clientHeight < 16 || width <= 0 || height <= 0) return kZoom1;
  const double r = static_cast<double>(height) / width;
  double a = width;
  double b = height;
  if (clientWidth < width) {
    a = clientWidth;
    b = static_cast<int>(clientWidth * r);
  }
  if (clientHeight < b) a = static_cast<int>(clientHeight / r);
  const double d = a / width;
  if (d >= 1.0) return kZoom1;
  return static_cast<int>(std::max(d, 0.02) * 1024);
}

}  // namespace mvview
