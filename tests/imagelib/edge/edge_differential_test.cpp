// The entry point's row loops against the neighbourhood driver with the
// exported procedures: identical bytes, border and row padding included.
#include <gtest/gtest.h>

#include <random>

#include "edge_test_image.h"
#include "mvedge.h"

namespace {

using edgetest::Image;

tag_POSTPROC Post(int absPrep, int absPost, int linear, int clip, int normal, double gain, double offset,
                  double clipMax, double clipMin) {
  tag_POSTPROC p{};
  p.DoABSPrep = absPrep;
  p.DoABSPost = absPost;
  p.DoLinear = linear;
  p.DoClip = clip;
  p.DoNormal = normal;
  p.Gain = gain;
  p.Offset = offset;
  p.ClipMax = clipMax;
  p.ClipMin = clipMin;
  return p;
}

// Post-processing records that reach every branch of the row loops: the
// plain low bits, saturation, an arbitrary table, fractions, normalisation.
const tag_POSTPROC kPosts[] = {
    Post(0, 0, 0, 0, 0, 1, 0, 0, 0),          Post(0, 0, 0, 1, 0, 1, 0, 255, 0),
    Post(1, 0, 1, 0, 0, -0.37, 3.5, 0, 0),    Post(0, 1, 1, 1, 0, 0.5, -20.25, 300, -7),
    Post(0, 0, 0, 0, 1, 1, 0, 0, 0),          Post(1, 0, 1, 1, 1, 1.7, 2, 900, 10),
    Post(0, 0, 1, 0, 0, 40.0, 0.0, 0, 0),     Post(0, 0, 0, 1, 0, 1, 0, 65535, 0),
    Post(1, 1, 0, 1, 0, 1, 0, 200, 30),       Post(0, 0, 0, 1, 0, 1, 0, 99.5, 3.25),
    Post(0, 0, 0, 1, 0, 1, 0, 1e300, -1e300),
};

struct Shape {
  int width, height;
};
// Narrow and short images, a width that is no multiple of the vector
// length, and rows longer than one work chunk.
const Shape kShapes[] = {{1, 1}, {2, 9}, {9, 2}, {3, 3}, {37, 23}, {1100, 4}};

TEST(EdgeDifferential, RowLoopsMatchTheDriverWithTheExportedProcedures) {
  std::mt19937 rng(20261214);
  for (int bits : {8, 16}) {
    for (const Shape& shape : kShapes) {
      for (uint32_t type = 0; type < 4; ++type) {
        for (int32_t combine : {0, 1}) {
          for (size_t p = 0; p < std::size(kPosts); ++p) {
            Image src(shape.width, shape.height, bits);
            src.randomise(rng);
            Image expected(shape.width, shape.height, bits);
            expected.randomise(rng);
            Image actual = expected;
            const int32_t want =
                edgetest::GenericEdge(&src.desc, expected.data(), src.data(), type, combine, kPosts[p]);
            const int32_t got = EDGE_Filter(&src.desc, actual.data(), src.data(), type, combine, &kPosts[p]);
            SCOPED_TRACE(testing::Message() << bits << " bits, " << shape.width << "x" << shape.height
                                            << ", type " << type << ", combine " << combine << ", post " << p);
            ASSERT_EQ(got, want);
            ASSERT_EQ(actual.bytes, expected.bytes);
          }
        }
      }
    }
  }
}

// Low-contrast images: with normalisation the few distinct values spread
// over the whole range, a constant image maps to the top.
TEST(EdgeDifferential, NormalisationOfNarrowRanges) {
  std::mt19937 rng(7);
  const tag_POSTPROC normal = Post(0, 0, 0, 0, 1, 1, 0, 0, 0);
  for (int bits : {8, 16}) {
    for (unsigned spread : {1u, 2u, 5u}) {
      for (uint32_t type = 0; type < 4; ++type) {
        Image src(40, 12, bits);
        for (int y = 0; y < 12; ++y)
          for (int x = 0; x < 40; ++x) src.set(x, y, 1000 % (1u << bits) / 8 + rng() % spread);
        Image expected(40, 12, bits, 5, 0xA5);
        Image actual = expected;
        ASSERT_EQ(edgetest::GenericEdge(&src.desc, expected.data(), src.data(), type, 1, normal), 0);
        ASSERT_EQ(EDGE_Filter(&src.desc, actual.data(), src.data(), type, 1, &normal), 0);
        ASSERT_EQ(actual.bytes, expected.bytes) << bits << " bits, spread " << spread << ", type " << type;
      }
    }
  }
}

}  // namespace
