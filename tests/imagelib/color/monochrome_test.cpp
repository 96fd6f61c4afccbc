/*
 * Checks that COLOR_MonoChrome turns an 8-bit gray source into samples of 255 or 0. Type 0 marks
 * values at or above level1, type 1 values equal to level1, and type 2 values between the two
 * levels in either order. Types 3 to 5 run the same tests with 255 and 0 swapped, and any larger
 * type acts as type 0. The expected images come from a ramp of all 256 values, from the generic
 * row driver run with the procedure and MonoLevels that BinariserFor picks, and from a numpy
 * script; a source narrower than a byte must be refused.
 */
#include <gtest/gtest.h>

#include "generic_run.h"
#include "numpy_ref.h"

using colortest::RunRowDriver;
using mvtest::TestImage;

namespace {

// All 256 values in one 16 x 16 image.
TestImage Ramp() {
  TestImage image(16, 16);
  // Since x = v % 16 and y = v / 16, the packed ramp holds 0 to 255 in order, so output byte v
  // belongs to input value v, which Expected relies on.
  for (int v = 0; v < 256; ++v) image.at(v % 16, v / 16) = static_cast<uint8_t>(v);
  return image;
}

std::vector<uint8_t> Binarise(uint32_t type, int32_t level1, int32_t level2) {
  TestImage src = Ramp();
  TestImage dst(16, 16);
  EXPECT_EQ(COLOR_MonoChrome(&dst.desc, dst.data(), &src.desc, src.data(), type, level1, level2, nullptr), 0);
  return dst.packed();
}

// The expected image of a type: 255 where `inside(v)` holds (types 0-2),
// swapped for types 3-5.
template <class Inside>
std::vector<uint8_t> Expected(bool inverted, Inside inside) {
  std::vector<uint8_t> out(256);
  // Comparing two bools with != works as exclusive or, so an inverted type stores 255 exactly
  // where inside fails.
  for (int v = 0; v < 256; ++v) out[v] = (inside(v) != inverted) ? 255 : 0;
  return out;
}

TEST(MonoChrome, TypesAndLevels) {
  EXPECT_EQ(Binarise(0, 128, 0), Expected(false, [](int v) { return v >= 128; }));
  // Levels outside 0..255 are accepted: a level of -5 marks every sample and a level of 300 marks
  // none.
  EXPECT_EQ(Binarise(0, -5, 0), Expected(false, [](int) { return true; }));
  EXPECT_EQ(Binarise(0, 300, 0), Expected(false, [](int) { return false; }));
  EXPECT_EQ(Binarise(1, 77, 0), Expected(false, [](int v) { return v == 77; }));
  EXPECT_EQ(Binarise(1, 256, 0), Expected(false, [](int) { return false; }));
  EXPECT_EQ(Binarise(2, 200, 100), Expected(false, [](int v) { return v >= 100 && v <= 200; }));
  // Reversed or negative levels are allowed: the window runs from -40 to 20, so samples 0 to 20
  // are inside it.
  EXPECT_EQ(Binarise(2, -40, 20), Expected(false, [](int v) { return v <= 20; }));
  EXPECT_EQ(Binarise(3, 128, 0), Expected(true, [](int v) { return v >= 128; }));
  EXPECT_EQ(Binarise(4, 0, 0), Expected(true, [](int v) { return v == 0; }));
  EXPECT_EQ(Binarise(5, 250, 300), Expected(true, [](int v) { return v >= 250; }));
  // With type 5 and a window above 255, no sample is inside, so every sample becomes 255.
  EXPECT_EQ(Binarise(5, 300, 400), Expected(true, [](int) { return false; }));
  // Types above 5 behave as type 0.
  EXPECT_EQ(Binarise(7, 128, 0), Binarise(0, 128, 0));
  // 0xFFFFFFFF is above 5, so it falls back to type 0.
  EXPECT_EQ(Binarise(0xFFFFFFFFu, 3, 0), Binarise(0, 3, 0));
}

TEST(MonoChrome, RefusesPixelsNarrowerThanAByte) {
  TestImage src(8, 2);
  src.desc.bitsPerSample = 4;
  TestImage dst = colortest::Sentinel(8, 2, 8, 1);
  const auto before = dst.pixels;
  EXPECT_EQ(COLOR_MonoChrome(&dst.desc, dst.data(), &src.desc, src.data(), 0, 1, 0, nullptr), -1);
  EXPECT_EQ(dst.pixels, before);
}

// The procedure and levels of a type, as the entry point chooses them.
struct Binariser {
  RasterPixelProc proc;
  MonoLevels levels;
};

Binariser BinariserFor(uint32_t type, int32_t level1, int32_t level2) {
  const bool inverted = type >= 3 && type <= 5;
  // Non-inverted types pass 255 and then 0 as the last two members, and inverted types pass 0 and
  // then 255; the first two members stay level1 and level2 unless the window case sorts them.
  MonoLevels levels{level1, level2, inverted ? 0.0 : 255.0, inverted ? 255.0 : 0.0};
  // Types 0 and 3 and every type above 5 use greater-or-equal, types 1 and 4 use equality, and
  // types 2 and 5 use the window; for example, type 7 gives 0 even though 7 % 3 is 1.
  switch (type % 3 == 0 || type > 5 ? 0 : type % 3) {
    case 1:
      return {COLOR_EqualMonoChro8To1Proc, levels};
    case 2:
      levels.lower = std::min(level1, level2);
      levels.upper = std::max(level1, level2);
      return {COLOR_WindowMonoChro8To1Proc, levels};
    default:
      return {COLOR_GreaterMonoChro8To1Proc, levels};
  }
}

TEST(MonoChrome, RowLoopsMatchTheProcedures) {
  std::mt19937 rng(13);
  std::uniform_int_distribution<int32_t> level(-20, 280);
  tag_POSTPROC normal{};
  normal.DoNormal = 1;
  for (uint32_t type = 0; type <= 7; ++type) {
    for (int trial = 0; trial < 12; ++trial) {
      // Trials 0 and 1 push a level to the ends of the int32 range and trial 2 adds normalisation
      // post-processing; the other trials draw levels from -20 to 280, which reach past both ends
      // of the sample range.
      const int32_t level1 = trial == 0 ? INT32_MIN : level(rng);
      const int32_t level2 = trial == 1 ? INT32_MAX : level(rng);
      const tag_POSTPROC* post = trial == 2 ? &normal : nullptr;
      // Equal levels at a sample value that occurs.
      TestImage src = colortest::RandomImage(rng, 131, 3, 8, 1);
      if (trial == 3) src.at(5, 1) = static_cast<uint8_t>(std::clamp(level1, 0, 255));
      TestImage fast = colortest::Sentinel(131, 3, 8, 1);
      TestImage generic = fast;
      Binariser setup = BinariserFor(type, level1, level2);
      ASSERT_EQ(COLOR_MonoChrome(&fast.desc, fast.data(), &src.desc, src.data(), type, level1, level2, post), 0);
      // The driver gets the same post-processing as the entry point, so normalisation is compared
      // as well.
      ASSERT_EQ(RunRowDriver(generic.desc, generic.data(), src.desc, src.data(), setup.proc, &setup.levels, post), 0);
      EXPECT_EQ(fast.pixels, generic.pixels) << "type " << type << " levels " << level1 << ", " << level2;
    }
  }
}

// Large images are streamed; rows of 4100 bytes start at every alignment.
TEST(MonoChrome, LargeImagesMatchTheProcedure) {
  std::mt19937 rng(37);
  TestImage src = colortest::RandomImage(rng, 4100, 2048, 8, 1);
  TestImage fast = colortest::Sentinel(4100, 2048, 8, 1);
  TestImage generic = fast;
  // The levels 90 and 40 are given in reverse order; BinariserFor sorts them with min and max
  // before the window procedure sees them.
  ASSERT_EQ(COLOR_MonoChrome(&fast.desc, fast.data(), &src.desc, src.data(), 5, 90, 40, nullptr), 0);
  Binariser binariser = BinariserFor(5, 90, 40);
  ASSERT_EQ(RunRowDriver(generic.desc, generic.data(), src.desc, src.data(), binariser.proc, &binariser.levels), 0);
  EXPECT_TRUE(fast.pixels == generic.pixels);
}

// In place, as the driver would run it (the source is the destination).
TEST(MonoChrome, InPlace) {
  std::mt19937 rng(17);
  TestImage image = colortest::RandomImage(rng, 70, 3, 8, 1);
  TestImage generic = image;
  ASSERT_EQ(COLOR_MonoChrome(&image.desc, image.data(), &image.desc, image.data(), 5, 40, 90, nullptr), 0);
  Binariser setup = BinariserFor(5, 40, 90);
  ASSERT_EQ(RunRowDriver(generic.desc, generic.data(), generic.desc, generic.data(), setup.proc, &setup.levels), 0);
  EXPECT_EQ(image.pixels, generic.pixels);
}

TEST(MonoChrome, MatchesNumpy) {
  std::mt19937 rng(19);
  TestImage src = colortest::RandomImage(rng, 41, 11, 8, 1);
  const int32_t cases[][3] = {{0, 100, 0}, {1, 17, 0}, {2, 180, 60}, {3, -3, 0}, {4, 200, 0}, {5, 10, 250}, {6, 9, 9}};
  std::vector<uint8_t> results;
  std::string list;
  for (const auto& c : cases) {
    TestImage dst(41, 11);
    // c[0] is passed as the unsigned type; every case here is non-negative, including type 6,
    // which acts as type 0.
    ASSERT_EQ(COLOR_MonoChrome(&dst.desc, dst.data(), &src.desc, src.data(), c[0], c[1], c[2], nullptr), 0);
    const auto packed = dst.packed();
    results.insert(results.end(), packed.begin(), packed.end());
    list += std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ";";
  }
  // The list string reaches the script as args[0], with one "type,level1,level2;" entry per case;
  // the empty piece after the last semicolon is dropped, and np.stack puts the outputs in case
  // order, which matches results.
  const auto expected = colortest::NumpyReference(R"(
v = src.astype(np.int64)
outs = []
for case in args[0].split(';')[:-1]:
    t, l1, l2 = map(int, case.split(','))
    kind = t % 3 if t <= 5 else 0
    if kind == 0:
        hit = v >= l1
    elif kind == 1:
        hit = v == l1
    else:
        hit = (v >= min(l1, l2)) & (v <= max(l1, l2))
    if 3 <= t <= 5:
        hit = ~hit
    outs.append(np.where(hit, 255, 0).astype(np.uint8))
out = np.stack(outs)
)",
                                                  src, {list});
  EXPECT_EQ(results, expected);
}

}  // namespace
