// The matrix arithmetic and the checks of the coordinate and affine dialogs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "mvdialogs/geomparams.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every field is set to a distinct nonzero value, so a refusal can be checked byte for byte and
// each copied field can be told apart.
tag_AFFINEPRM Stored() {
  tag_AFFINEPRM r{};
  r.XX = 7, r.XY = 6, r.YX = 5, r.YY = 4;
  r.OrgX = 3, r.OrgY = 2, r.OffsetX = 1, r.OffsetY = -1;
  r.ValueX = 11, r.ValueY = 12;
  r.AutoSize = 1, r.Interpolation = 1;
  return r;
}

// A centre of (10, 20) and an offset of (30, 40) differ from the stored (3, 2) and (1, -1), so the
// checks after acceptance prove they came from the input.
GeomInput Values(double x, double y = 1) {
  GeomInput in;
  in.ValueX = x;
  in.ValueY = y;
  in.OrgX = 10, in.OrgY = 20, in.OffsetX = 30, in.OffsetY = 40;
  return in;
}

// Starts from Values(0); the matrix mode keeps the record's own values, as the checks below
// expect.
GeomInput Matrix(double xx, double xy, double yx, double yy) {
  GeomInput in = Values(0);
  in.XX = xx, in.XY = xy, in.YX = yx, in.YY = yy;
  return in;
}

// Refused cases give only a name, a mode, an input and a message; the matrix fields then stay 0
// and go unused.
struct Case {
  const char* name;
  int mode;
  GeomInput in;
  const char* message;                     // null: accepted
  double xx = 0, xy = 0, yx = 0, yy = 0;  // accepted: the matrix
  double tolerance = 0;                    // 0: exact
};

double Deg(double d) { return d * std::numbers::pi / 180; }

TEST(GeomParams, ModesAndTheirChecks) {
  // The -60° pair is used because 300° is expected to give the matrix of -60° and -300° that of
  // 60°.
  const double c30 = std::cos(Deg(30)), s30 = std::sin(Deg(30));
  const double c60 = std::cos(Deg(-60)), s60 = std::sin(Deg(-60));
  // Resize accepts a factor of magnitude 1e-10 and refuses 1e-11, in either direction. Rotation
  // accepts ±360° inclusive. An infinite angle fails the range check, while NaN gets the matrix
  // message instead.
  const Case cases[] = {
      {"resize 2 x 0.5", kGeomResize, Values(2, 0.5), nullptr, 2, 0, 0, 0.5, 0},
      {"resize mirror", kGeomResize, Values(-1, 1), nullptr, -1, 0, 0, 1, 0},
      {"resize 1e-10 passes", kGeomResize, Values(1e-10, 1), nullptr, 1e-10, 0, 0, 1, 0},
      {"resize -1e-10 passes", kGeomResize, Values(1, -1e-10), nullptr, 1, 0, 0, -1e-10, 0},
      {"resize 0", kGeomResize, Values(0, 1), kGeomZeroScaleMessage},
      {"resize 1e-11", kGeomResize, Values(1e-11, 1), kGeomZeroScaleMessage},
      {"resize vertical -1e-11", kGeomResize, Values(1, -1e-11), kGeomZeroScaleMessage},
      {"resize infinite", kGeomResize, Values(kInf, 1), kGeomMatrixMessage},
      {"resize NaN", kGeomResize, Values(1, kNaN), kGeomMatrixMessage},
      {"rotate 30", kGeomRotate, Values(30), nullptr, c30, -s30, s30, c30, 0},
      {"rotate 300 as -60", kGeomRotate, Values(300), nullptr, c60, -s60, s60, c60, 1e-15},
      {"rotate -300 as 60", kGeomRotate, Values(-300), nullptr, c60, s60, -s60, c60, 1e-15},
      {"rotate 180", kGeomRotate, Values(180), nullptr, -1, 0, 0, -1, 1e-15},
      {"rotate 360", kGeomRotate, Values(360), nullptr, 1, 0, 0, 1, 1e-15},
      {"rotate -360", kGeomRotate, Values(-360), nullptr, 1, 0, 0, 1, 0},
      {"rotate 360.5", kGeomRotate, Values(360.5), kGeomRotateRangeMessage},
      {"rotate -360.5", kGeomRotate, Values(-360.5), kGeomRotateRangeMessage},
      {"rotate infinite", kGeomRotate, Values(kInf), kGeomRotateRangeMessage},
      {"rotate NaN", kGeomRotate, Values(kNaN), kGeomMatrixMessage},
      {"horizontal skew 45", kGeomHSkew, Values(45), nullptr, 1, 1, 0, 1, 1e-15},
      {"horizontal skew 89.9999999999", kGeomHSkew, Values(89.9999999999), nullptr, 1,
       std::tan(Deg(89.9999999999)), 0, 1, 0},
      {"horizontal skew -89.9999999999", kGeomHSkew, Values(-89.9999999999), nullptr, 1,
       std::tan(Deg(-89.9999999999)), 0, 1, 0},
      {"horizontal skew 90", kGeomHSkew, Values(90), kGeomSkewRangeMessage},
      {"horizontal skew -90", kGeomHSkew, Values(-90), kGeomSkewRangeMessage},
      {"vertical skew 45", kGeomVSkew, Values(45), nullptr, 1, 0, 1, 1, 1e-15},
      {"vertical skew 90", kGeomVSkew, Values(90), kGeomSkewRangeMessage},
      {"vertical skew NaN", kGeomVSkew, Values(kNaN), kGeomMatrixMessage},
      {"matrix 1 2 2 4", kGeomMatrix, Matrix(1, 2, 2, 4), kGeomMatrixMessage},
      {"matrix 0 0 0 0", kGeomMatrix, Matrix(0, 0, 0, 0), kGeomMatrixMessage},
      {"matrix swap", kGeomMatrix, Matrix(0, 1, 1, 0), nullptr, 0, 1, 1, 0, 0},
      {"matrix infinite", kGeomMatrix, Matrix(kInf, 0, 0, 1), kGeomMatrixMessage},
      {"matrix NaN", kGeomMatrix, Matrix(1, kNaN, 0, 1), kGeomMatrixMessage},
  };
  // Every case starts from Stored(), so a refusal shows as r still byte-equal to a fresh Stored().
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tag_AFFINEPRM r = Stored();
    const char* message = ComputeAffineParams(c.mode, c.in, &r);
    if (c.message) {
      EXPECT_EQ(message, c.message);
      const tag_AFFINEPRM stored = Stored();
      EXPECT_EQ(std::memcmp(&r, &stored, sizeof r), 0) << "a refusal changes nothing";
      continue;
    }
    ASSERT_EQ(message, nullptr);
    const double want[4] = {c.xx, c.xy, c.yx, c.yy};
    const double got[4] = {r.XX, r.XY, r.YX, r.YY};
    for (int i = 0; i < 4; ++i) {
      // A tolerance of 0 asks for bit equality, as for 30°, where the expected values use the same
      // cos and sin as the code under test.
      if (c.tolerance == 0)
        EXPECT_EQ(got[i], want[i]) << i;
      else
        EXPECT_NEAR(got[i], want[i], c.tolerance) << i;
    }
    EXPECT_EQ(r.OrgX, 10);
    EXPECT_EQ(r.OrgY, 20);
    EXPECT_EQ(r.OffsetX, 30);
    EXPECT_EQ(r.OffsetY, 40);
    // AutoSize and Interpolation are not part of GeomInput, so the stored 1s survive.
    EXPECT_EQ(r.AutoSize, 1) << "the boxes are the dialog's";
    EXPECT_EQ(r.Interpolation, 1);
    if (c.mode == kGeomMatrix) {
      EXPECT_EQ(r.ValueX, 11) << "the affine dialog passes the values through";
      EXPECT_EQ(r.ValueY, 12);
    } else {
      EXPECT_EQ(r.ValueX, c.in.ValueX);
      // For the angle modes, ValueY keeps the stored 12.
      EXPECT_EQ(r.ValueY, c.mode == kGeomResize ? c.in.ValueY : 12) << "only resize has a second value";
    }
  }
}

// Each non-finite value (+inf, -inf, NaN) in each of the four place fields is refused with the
// matrix message and leaves XX at the stored 7.
TEST(GeomParams, CentreAndOffsetMustBeNumbers) {
  for (double bad : {kInf, -kInf, kNaN}) {
    for (int field = 0; field < 4; ++field) {
      GeomInput in = Matrix(1, 0, 0, 1);
      double* fields[4] = {&in.OrgX, &in.OrgY, &in.OffsetX, &in.OffsetY};
      *fields[field] = bad;
      tag_AFFINEPRM r = Stored();
      EXPECT_EQ(ComputeAffineParams(kGeomMatrix, in, &r), kGeomMatrixMessage) << field;
      EXPECT_EQ(r.XX, 7);
    }
  }
}

// Steps of 7.5° from -360 to 360 give 97 angles, both ends included; each must yield the cos/sin
// matrix of the angle as typed, within 1e-15.
TEST(GeomParams, TheRotationFoldKeepsTheTypedRotation) {
  for (double theta = -360; theta <= 360; theta += 7.5) {
    tag_AFFINEPRM r = Stored();
    ASSERT_EQ(ComputeAffineParams(kGeomRotate, Values(theta), &r), nullptr);
    EXPECT_NEAR(r.XX, std::cos(Deg(theta)), 1e-15) << theta;
    EXPECT_NEAR(r.XY, -std::sin(Deg(theta)), 1e-15) << theta;
    EXPECT_NEAR(r.YX, std::sin(Deg(theta)), 1e-15) << theta;
    EXPECT_NEAR(r.YY, std::cos(Deg(theta)), 1e-15) << theta;
  }
}

}  // namespace
