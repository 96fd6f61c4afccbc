// RASTER_Depth: the conversions through tables, checked against numpy
// indexing, and the inputs it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "mvraster.h"
#include "reference_tools.h"
#include "test_image.h"

namespace {

using rastertest::TestImage;

// Four tables of one element type, indexable by any input of `inBits`.
struct Tables {
  // Raw table bytes; a 16-bit output table holds each entry as two bytes, low byte first.
  std::vector<uint8_t> t[4];
  // Pointers handed to RASTER_Depth; tests null some of them while the vectors stay alive.
  const void* set[4]{};
  Tables(int inBits, int outBits, std::mt19937& rng) {
    // Any input other than 8 bits gets 65536 entries, so Tables(16, 16) covers every input in the
    // refusal test.
    const size_t entries = inBits == 8 ? 256 : 65536;
    for (int i = 0; i < 4; ++i) {
      t[i].resize(entries * outBits / 8);
      // Tables never passed to Fill keep these random contents.
      for (auto& b : t[i]) b = static_cast<uint8_t>(rng());
      set[i] = t[i].data();
    }
  }
  // Fills table i with f(v).
  template <class F>
  void Fill(int i, int outBits, F f) {
    // The entry count comes from the byte size: 512 bytes at 16-bit output are 256 entries.
    for (size_t v = 0; v < t[i].size() * 8 / outBits; ++v) {
      const unsigned out = f(static_cast<unsigned>(v));
      // v * outBits / 8 is the entry's byte offset, v for 8-bit output and 2v for 16-bit, where
      // the next line adds the high byte.
      t[i][v * outBits / 8] = static_cast<uint8_t>(out);
      if (outBits == 16) t[i][v * 2 + 1] = static_cast<uint8_t>(out >> 8);
    }
  }
};

// When post is null, a zero-initialised record is passed instead, so RASTER_Depth always receives
// one.
int32_t Depth(TestImage& dst, TestImage& src, const Tables& tables, const tag_POSTPROC* post = nullptr) {
  tag_POSTPROC none{};
  return RASTER_Depth(&dst.desc, dst.data(), &src.desc, src.data(), tables.set[0], tables.set[1], tables.set[2],
                      tables.set[3], post ? post : &none);
}

TEST(Depth, PartsOwnCases) {
  std::mt19937 rng(1);
  {  // identity copies, 255 - v inverts
    TestImage src(5, 3, 8, 1), dst(5, 3, 8, 1);
    src.randomise(rng);
    Tables tables(8, 8, rng);
    tables.Fill(0, 8, [](unsigned v) { return v; });
    ASSERT_EQ(Depth(dst, src, tables), 0);
    // i % 5 and i / 5 walk the 15 pixels of the 5x3 image.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(dst.get(i % 5, i / 5), src.get(i % 5, i / 5));
    tables.Fill(0, 8, [](unsigned v) { return 255 - v; });
    ASSERT_EQ(Depth(dst, src, tables), 0);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(dst.get(i % 5, i / 5), 255 - src.get(i % 5, i / 5));
  }
  {  // 16 to 8 by v / 256
    TestImage src(3, 1, 16, 1), dst(3, 1, 8, 1);
    src.set(0, 0, 65535);
    src.set(1, 0, 255);
    src.set(2, 0, 256);
    Tables tables(16, 8, rng);
    tables.Fill(0, 8, [](unsigned v) { return v / 256; });
    // In integer division 65535 / 256 = 255, 255 / 256 = 0 and 256 / 256 = 1, so the table is
    // indexed by the full 16-bit value.
    ASSERT_EQ(Depth(dst, src, tables), 0);
    EXPECT_EQ(dst.get(0, 0), 255u);
    EXPECT_EQ(dst.get(1, 0), 0u);
    EXPECT_EQ(dst.get(2, 0), 1u);
  }
  {  // t0 all 255, t1 and t2 all 0: pure red, stored B, G, R
    TestImage src(4, 2, 8, 3), dst(4, 2, 8, 3);
    src.randomise(rng);
    Tables tables(8, 8, rng);
    tables.Fill(0, 8, [](unsigned) { return 255; });
    tables.Fill(1, 8, [](unsigned) { return 0; });
    tables.Fill(2, 8, [](unsigned) { return 0; });
    ASSERT_EQ(Depth(dst, src, tables), 0);
    // With samples stored B, G, R, t0 reaches sample 2 and t2 reaches sample 0; any other mapping
    // would put 255 somewhere else.
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(dst.get(i % 4, i / 4, 0), 0u);
      EXPECT_EQ(dst.get(i % 4, i / 4, 1), 0u);
      EXPECT_EQ(dst.get(i % 4, i / 4, 2), 255u);
    }
  }
  {  // K goes through t3; the post-processing record changes nothing
    TestImage src(4, 2, 8, 4), dst(4, 2, 16, 4), again(4, 2, 16, 4);
    src.randomise(rng);
    Tables tables(8, 16, rng);
    tables.Fill(3, 16, [](unsigned v) { return 60000 + v; });
    // A record with flags and values set, whose output must equal the run with an all-zero record.
    tag_POSTPROC post{1, 1, 1, 1, 1, 0, -2.0, 7.0, 3.0, 1.0};
    ASSERT_EQ(Depth(dst, src, tables), 0);
    ASSERT_EQ(Depth(again, src, tables, &post), 0);
    EXPECT_EQ(dst.bytes, again.bytes);
    // 60000 plus an 8-bit value is at most 60255 and stays within 16 bits, so the exact sum checks
    // that K went through t3.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(dst.get(i % 4, i / 4, 3), 60000 + src.get(i % 4, i / 4, 3));
  }
}

TEST(Depth, RefusesWhatItCannotConvertBeforeWriting) {
  std::mt19937 rng(2);
  struct Case {
    const char* name;
    int srcBits, srcChannels, dstBits, dstChannels, dstWidth;
    // Index of the table set to null, or -1 for none.
    int nullTable;  // -1 none
  };
  const Case cases[] = {
      {"4-bit source", 4, 1, 8, 1, 4, -1},     {"2 samples", 8, 2, 8, 2, 4, -1},
      {"5 samples", 8, 5, 8, 5, 4, -1},        {"12-bit destination", 8, 1, 12, 1, 4, -1},
      {"32-bit destination", 16, 3, 32, 3, 4, -1}, {"missing t0", 8, 1, 8, 1, 4, 0},
      {"missing t2 of RGB", 16, 3, 8, 3, 4, 2},    {"missing t3 of CMYK", 8, 4, 16, 4, 4, 3},
      {"narrower destination", 8, 3, 8, 3, 3, -1}, {"other sample count", 8, 3, 8, 4, 4, -1},
  };
  for (const auto& c : cases) {
    // The destination is pre-filled with 0x3C; dstWidth lets one case make it narrower than the
    // 4-pixel source.
    TestImage src(4, 3, c.srcBits, c.srcChannels), dst(c.dstWidth, 3, c.dstBits, c.dstChannels, 3, 0x3C);
    src.randomise(rng);
    const std::vector<uint8_t> before = dst.bytes;
    // Tables large enough for any input, so only the named fault can cause the refusal.
    Tables tables(16, 16, rng);
    if (c.nullTable >= 0) tables.set[c.nullTable] = nullptr;
    EXPECT_EQ(Depth(dst, src, tables), -1) << c.name;
    EXPECT_EQ(dst.bytes, before) << c.name;
  }
  // Tables a pixel does not use may be null.
  TestImage gray(4, 3, 8, 1), out(4, 3, 8, 1);
  Tables tables(8, 8, rng);
  tables.set[1] = tables.set[2] = tables.set[3] = nullptr;
  EXPECT_EQ(Depth(out, gray, tables), 0);
}

// All twelve conversions with random tables against numpy's indexing.
TEST(Depth, MatchesNumpyIndexingForEveryConversion) {
  mvtest::TempDir dir;
  std::mt19937 rng(3);
  std::vector<TestImage> outputs;
  std::string list;
  int index = 0;
  // 2 source depths by 2 destination depths by 3 sample counts give the twelve cases.
  for (int srcBits : {8, 16}) {
    for (int dstBits : {8, 16}) {
      for (int channels : {1, 3, 4}) {
        TestImage src(13, 7, srcBits, channels), dst(13, 7, dstBits, channels);
        src.randomise(rng);
        Tables tables(srcBits, dstBits, rng);
        ASSERT_EQ(Depth(dst, src, tables), 0);
        const std::string base = dir.file("case" + std::to_string(index++));
        mvtest::WriteBytes(base + ".src", src.bytes);
        for (int t = 0; t < 4; ++t) mvtest::WriteBytes(base + ".t" + std::to_string(t), tables.t[t]);
        // Width, height, both depths, sample count, and the source stride the script needs to drop
        // row padding.
        std::ofstream(base + ".meta") << 13 << " " << 7 << " " << srcBits << " " << dstBits << " " << channels
                                      << " " << src.desc.stride << "\n";
        list += base + "\n";
        outputs.push_back(dst);
      }
    }
  }
  // Sample s goes through table order[s]: gray uses t0, and colour samples stored B, G, R, K use
  // t2, t1, t0, t3.
  const char* script = R"(
import sys, numpy as np
for base in open(sys.argv[1]).read().split():
    w, h, sb, db, c, stride = map(int, open(base + '.meta').read().split())
    raw = np.fromfile(base + '.src', np.uint8).reshape(h, stride)[:, :w * c * sb // 8].copy()
    img = raw.view('<u2' if sb == 16 else np.uint8).reshape(h, w, c)
    tables = [np.fromfile(base + '.t%d' % t, '<u2' if db == 16 else np.uint8) for t in range(4)]
    order = [0] if c == 1 else [2, 1, 0, 3][:c]
    out = np.stack([tables[order[s]][img[:, :, s]] for s in range(c)], axis=2)
    out.astype('<u2' if db == 16 else np.uint8).tofile(base + '.out')
)";
  mvtest::WriteBytes(dir.file("list"), std::vector<uint8_t>(list.begin(), list.end()));
  std::string output;
  ASSERT_EQ(mvtest::RunPython(script, {dir.file("list")}, &output), 0) << output;
  for (size_t i = 0; i < outputs.size(); ++i)
    EXPECT_EQ(outputs[i].packed(0, 0, 13, 7), mvtest::ReadBytes(dir.file("case" + std::to_string(i) + ".out")))
        << "case " << i;
}

}  // namespace
