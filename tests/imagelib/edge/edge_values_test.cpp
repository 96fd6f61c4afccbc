// Values and results the edge operators are known for.
#include <gtest/gtest.h>

#include "edge_test_image.h"
#include "mvedge.h"
#include "mvplatform/memblock.h"

namespace {

using edgetest::Image;

// These are the operator numbers EDGE_Filter takes. Type 3 uses one 3×3 kernel and the others use
// a pair, as GenericEdge sets up.
constexpr uint32_t kSobel = 2, kLaplacian = 3, kRoberts = 0;

// Every kernel sums to zero, so a uniform source gives 0. With gain 3 and offset 42 that becomes
// 0·3 + 42 = 42, whichever combine is used.
TEST(EdgeValues, UniformImageGivesZeroThenTheOffset) {
  for (int bits : {8, 16}) {
    for (uint32_t type = 0; type < 4; ++type) {
      Image src(6, 5, bits, 0, 77);
      Image dst(6, 5, bits, 0, 9);
      tag_POSTPROC post{};
      ASSERT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), type, 0, &post), 0);
      EXPECT_EQ(dst.get(2, 2), 0u);
      post.DoLinear = 1;
      post.Gain = 3;
      post.Offset = 42;
      ASSERT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), type, 1, &post), 0);
      EXPECT_EQ(dst.get(2, 2), 42u);
    }
  }
}

// Normalisation is on, yet the one-pixel frame and the five padding bytes of each row (bytes 8 to
// 12) must keep their 0xEE fill.
TEST(EdgeValues, BorderIsNeverWritten) {
  Image src(8, 6, 8);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) src.set(x, y, (x * 37 + y * 11) & 255);
  Image dst(8, 6, 8, 5, 0xEE);
  tag_POSTPROC post{};
  post.DoNormal = 1;
  ASSERT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), kSobel, 0, &post), 0);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (x == 0 || y == 0 || x == 7 || y == 5) {
        EXPECT_EQ(dst.get(x, y), 0xEEu) << x << "," << y;
      }
    }
    for (int pad = 8; pad < 13; ++pad) EXPECT_EQ(dst.data()[y * dst.desc.stride + pad], 0xEE);
  }
}

// Below 3 pixels in either direction there is no interior pixel, so even normalisation must leave
// the buffer untouched and still return 0.
TEST(EdgeValues, TooSmallImagesWriteNothing) {
  for (auto [w, h] : {std::pair{2, 5}, {5, 2}, {1, 1}}) {
    Image src(w, h, 8, 0, 200);
    Image dst(w, h, 8, 0, 0x5A);
    tag_POSTPROC post{};
    post.DoNormal = 1;
    EXPECT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), kLaplacian, 0, &post), 0);
    for (uint8_t b : dst.bytes) EXPECT_EQ(b, 0x5A);
  }
}

// At x = 2 the right column is 255 and the left is 0. The horizontal Sobel gives 255·(1+2+1) =
// 1020 and the vertical gives 0. At x = 3 the left column x = 2 is 0 and the right is 255, so it
// also gets 1020. With clipping at 255 the same sum saturates.
TEST(EdgeValues, SobelOnAVerticalStepWrapsOrClips) {
  Image src(6, 3, 8);
  for (int y = 0; y < 3; ++y)
    for (int x = 3; x < 6; ++x) src.set(x, y, 255);
  Image dst(6, 3, 8);
  tag_POSTPROC post{};
  ASSERT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), kSobel, 0, &post), 0);
  EXPECT_EQ(dst.get(2, 1), 252u);  // 1020 modulo 256
  EXPECT_EQ(dst.get(3, 1), 252u);
  EXPECT_EQ(dst.get(1, 1), 0u);
  post.DoClip = 1;
  post.ClipMax = 255;
  ASSERT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), kSobel, 0, &post), 0);
  EXPECT_EQ(dst.get(2, 1), 255u);
  EXPECT_EQ(dst.get(3, 1), 255u);
}

// The vertical neighbour (2,1) also gets -255, whose low byte is 1. With DoABSPrep the magnitude
// 255 is stored instead, and the positive centre stays at 248.
TEST(EdgeValues, LaplacianOfOnePixelAndItsNeighbours) {
  Image src(5, 5, 8);
  src.set(2, 2, 255);
  for (int32_t combine : {0, 1, -3}) {  // combine does not matter to the Laplacian
    Image dst(5, 5, 8);
    tag_POSTPROC post{};
    ASSERT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), kLaplacian, combine, &post), 0);
    EXPECT_EQ(dst.get(2, 2), 248u);  // 2040
    EXPECT_EQ(dst.get(1, 1), 1u);    // -255
    EXPECT_EQ(dst.get(3, 2), 1u);
    post.DoABSPrep = 1;
    ASSERT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), kLaplacian, combine, &post), 0);
    EXPECT_EQ(dst.get(1, 3), 255u);
    EXPECT_EQ(dst.get(2, 2), 248u);
  }
}

// "Roberts" is a pair of central differences: right minus left, lower minus upper.
TEST(EdgeValues, RobertsIsACentralDifference) {
  // Horizontal 13 − 10 = 3 and vertical 24 − 20 = 4. The sum of magnitudes gives 7, and the root
  // of 9 + 16 gives 5.
  for (int bits : {8, 16}) {
    Image src(3, 3, bits);
    src.set(0, 1, 10);
    src.set(2, 1, 13);
    src.set(1, 0, 20);
    src.set(1, 2, 24);
    src.set(0, 0, 200);  // corners carry no weight
    src.set(2, 2, 90);
    Image dst(3, 3, bits);
    tag_POSTPROC post{};
    ASSERT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), kRoberts, 0, &post), 0);
    EXPECT_EQ(dst.get(1, 1), 7u);
    ASSERT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), kRoberts, 1, &post), 0);
    EXPECT_EQ(dst.get(1, 1), 5u);
  }
}

// Pixels (1,1) and (2,1) both see 0 on one side and 65535 on the other, giving 4·65535 = 262140 in
// x and 0 in y.
TEST(EdgeValues, SixteenBitsKeepTheirRange) {
  Image src(4, 3, 16);
  for (int y = 0; y < 3; ++y) src.set(2, y, 65535), src.set(3, y, 65535);
  Image dst(4, 3, 16);
  tag_POSTPROC post{};
  post.DoClip = 1;
  post.ClipMax = 65535;
  ASSERT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), kSobel, 1, &post), 0);
  EXPECT_EQ(dst.get(1, 1), 65535u);  // 262140 clipped
  post = {};
  post.DoNormal = 1;
  ASSERT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), kSobel, 1, &post), 0);
  EXPECT_EQ(dst.get(1, 1), 65535u);  // both pixels compute the same: constant result
}

struct ResultCase {
  uint32_t type;
  int bits;
  int32_t result;
};

// In this table only types 0 to 3 at 8 or 16 bits return 0.
TEST(EdgeValues, ResultsForTypesAndDepths) {
  const ResultCase cases[] = {
      {4, 8, -4},  {5, 16, -4}, {6, 4, -4},           {7, 8, -1},           {0xFFFFFFFFu, 8, -1},
      {0, 4, -4},  {0, 1, -4},  {1, 4, -1},           {2, 4, -1},           {3, 32, -1},
      {0, 8, 0},   {3, 16, 0},
  };
  for (const ResultCase& c : cases) {
    Image src(5, 4, c.bits == 16 ? 16 : 8, 0, 3);
    // The buffers are sized for 8 or 16 bits and only the descriptor's depth is changed, so a
    // refused call has room and must still write nothing.
    src.desc.bitsPerSample = static_cast<uint16_t>(c.bits);
    Image dst(5, 4, c.bits == 16 ? 16 : 8, 0, 0x33);
    tag_POSTPROC post{};
    EXPECT_EQ(EDGE_Filter(&src.desc, dst.data(), src.data(), c.type, 0, &post), c.result)
        << "type " << c.type << ", " << c.bits << " bits";
    if (c.result != 0) {
      for (uint8_t b : dst.bytes) ASSERT_EQ(b, 0x33);  // refused before anything is written
    }
  }
}

// Each null argument on its own must give -1.
TEST(EdgeValues, MissingArgumentsAreRefused) {
  Image img(4, 4, 8);
  tag_POSTPROC post{};
  EXPECT_EQ(EDGE_Filter(nullptr, img.data(), img.data(), 2, 0, &post), -1);
  EXPECT_EQ(EDGE_Filter(&img.desc, nullptr, img.data(), 2, 0, &post), -1);
  EXPECT_EQ(EDGE_Filter(&img.desc, img.data(), nullptr, 2, 0, &post), -1);
  EXPECT_EQ(EDGE_Filter(&img.desc, img.data(), img.data(), 2, 0, nullptr), -1);
}

// While this hook answers 1 for every size, the test expects EDGE_Filter to fail with -3.
int FailEverything(size_t) { return 1; }

TEST(EdgeValues, DriverAllocationFailureIsPassedOn) {
  Image src(6, 6, 8, 0, 1);
  Image dst(6, 6, 8, 0, 0x77);
  tag_POSTPROC post{};
  MemSetFailHook(FailEverything);
  const int32_t got = EDGE_Filter(&src.desc, dst.data(), src.data(), kSobel, 0, &post);
  // The hook is cleared before any check, so a failed expectation cannot leave later tests with
  // failing allocations.
  MemSetFailHook(nullptr);
  EXPECT_EQ(got, -3);
  for (uint8_t b : dst.bytes) EXPECT_EQ(b, 0x77);
}

}  // namespace
