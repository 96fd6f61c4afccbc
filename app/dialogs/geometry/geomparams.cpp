// The matrix of the coordinate and affine dialogs.
#include "mvdialogs/geomparams.h"

#include <cmath>
#include <numbers>

const char* const kGeomZeroScaleMessage = "倍率0倍は指定できません。";
const char* const kGeomRotateRangeMessage = "角度は-360≦θ≦360°の範囲で指定してください。";
const char* const kGeomSkewRangeMessage = "角度は-90＜θ＜90°の範囲で指定してください。";
const char* const kGeomMatrixMessage = "変換行列の値が不正です。Cxx×Cyy＝Cxy×Cyxは0になってはいけません。";

namespace {

constexpr double kMinScale = 1e-10;
constexpr double kMaxSkew = 89.9999999999;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The rotation matrix of `theta` degrees, from the angle folded towards
// -90..90 with the sign that keeps it the same rotation.
void RotationMatrix(double theta, tag_AFFINEPRM* r) {
  double s = 1.0;
  if (theta < -270) {
    theta += 360;
  } else if (theta < -90) {
    theta += 180;
    s = -1.0;
  } else if (theta > 90) {
    theta -= 180;
    s = -1.0;
  }
  const double rad = Radians(theta);
  r->XX = s * std::cos(rad);
  r->XY = -s * std::sin(rad);
  r->YX = s * std::sin(rad);
  r->YY = s * std::cos(rad);
}

bool AllFinite(const tag_AFFINEPRM& r) {
  for (double v : {r.XX, r.XY, r.YX, r.YY, r.OrgX, r.OrgY, r.OffsetX, r.OffsetY})
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

const char* ComputeAffineParams(int mode, const GeomInput& in, tag_AFFINEPRM* record) {
  tag_AFFINEPRM r = *record;
  switch (mode) {
    case kGeomResize:
      r.ValueX = in.ValueX;
      r.ValueY = in.ValueY;
      if ((-kMinScale < r.ValueX && r.ValueX < kMinScale) || (-kMinScale < r.ValueY && r.ValueY < kMinScale))
        return kGeomZeroScaleMessage;
      r.XX = r.ValueX, r.XY = 0, r.YX = 0, r.YY = r.ValueY;
      break;
    case kGeomRotate:
      r.ValueX = in.ValueX;
      if (r.ValueX < -360 || r.ValueX > 360) return kGeomRotateRangeMessage;
      RotationMatrix(r.ValueX, &r);
      break;
    case kGeomHSkew:
    case kGeomVSkew: {
      r.ValueX = in.ValueX;
      if (r.ValueX < -kMaxSkew || r.ValueX > kMaxSkew) return kGeomSkewRangeMessage;
      const double t = std::tan(Radians(r.ValueX));
      r.XX = 1, r.YY = 1;
      r.XY = mode == kGeomHSkew ? t : 0;
      r.YX = mode == kGeomVSkew ? t : 0;
      break;
    }
    default:
      r.XX = in.XX, r.XY = in.XY, r.YX = in.YX, r.YY = in.YY;
      break;
  }
  r.OrgX = in.OrgX, r.OrgY = in.OrgY;
  r.OffsetX = in.OffsetX, r.OffsetY = in.OffsetY;
  const double d = r.XX * r.YY - r.XY * r.YX;
  // A value beyond a double (typed as hundreds of digits) is refused like a
  // singular matrix: it would reach the library as an infinity.
  if (d == 0 || !AllFinite(r)) return kGeomMatrixMessage;
  *record = r;
  return nullptr;
}
