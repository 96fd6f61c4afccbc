// The .lin, .bit and .lut files: their text as written, round trips for
// every conversion, and files that must not load.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bounded_call.h"
#include "mvdialogs/depthconv.h"
#include "mvdialogs/regularfile.h"
#include "mvdialogs/tablefiles.h"
#include "mvparams/depthdefaults.h"
#include "reference_tools.h"

using namespace mvtables;

namespace {

// The conversion codes the round-trip test covers, twelve in all, each looked up through
// FindDepthConversion.
const int kCodes[] = {2056, 2064, 4104, 4112, 6168, 6192, 12312, 12336, 8224, 8256, 16416, 16448};

const TDepthConversion& Conv(int code) { return *FindDepthConversion(code); }

// Splits on newlines only: a carriage return stays at the end of its line, a final line without a
// newline is kept, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Tables of a conversion held as plain vectors (bytes or 16-bit words).
struct Tables {
  // Four zeroed channel buffers, each TableBytes() long, so a table can be written whether or not
  // a channel was filled.
  explicit Tables(const TDepthConversion& conv) : conv(conv) {
    for (auto& t : bytes) t.assign(static_cast<size_t>(conv.TableBytes()), 0);
  }
  // For a 16-bit output, entry i is the i-th 16-bit word, otherwise the i-th byte; v is cut to
  // that width.
  void Set(int c, int i, uint32_t v) {
    if (conv.outBits == 16)
      reinterpret_cast<uint16_t*>(bytes[c].data())[i] = static_cast<uint16_t>(v);
    else
      bytes[c][static_cast<size_t>(i)] = static_cast<uint8_t>(v);
  }
  // Refreshes the four pointers from the buffers on each call and hands them out in channel order.
  const void* const* Pointers() {
    for (int c = 0; c < 4; ++c) ptr[c] = bytes[c].data();
    return ptr;
  }
  // Held by reference, so the conversion must outlive this object.
  const TDepthConversion& conv;
  std::vector<uint8_t> bytes[4];
  const void* ptr[4]{};
};

TEST(TableFiles, LutFileOfGray8To8HasTheDefaultFormulaInItsLastThreeNumbers) {
  Tables t(Conv(2056));
  // An inverted table, so each line's first number, 255 - i, can be told apart from the last
  // three.
  for (int i = 0; i < 256; ++i) t.Set(0, i, 255 - i);
  const auto lines = Lines(WriteLutFile(Conv(2056), t.Pointers()));
  ASSERT_EQ(lines.size(), 256u);
  EXPECT_EQ(lines[0], "255, 0, 0, 0, ");
  // Input 200 holds the entry 255 - 200 = 55, then the default value 200 three times, with a
  // trailing comma and blank.
  EXPECT_EQ(lines[200], "55, 200, 200, 200, ");
  EXPECT_EQ(lines[255], "0, 255, 255, 255, ");
}

TEST(TableFiles, LutFileOfGray16To8HasOneLinePerInputValue) {
  Tables t(Conv(2064));
  const auto lines = Lines(WriteLutFile(Conv(2064), t.Pointers()));
  // One line per possible 16-bit input, 65536 in all, although the output has 8 bits.
  ASSERT_EQ(lines.size(), 65536u);
  EXPECT_EQ(lines[65535], "0, 255, 255, 255, ");  // 65535 / 256, truncated
  // The default formula maps input 511 to 511 / 256 = 1, while the table itself is all zeros.
  EXPECT_EQ(lines[511], "0, 1, 1, 1, ");
}

TEST(TableFiles, BitFileOfAnEightBitOutputHoldsEightCodesAndEightZerosPerBlock) {
  uint8_t codes[4][16] = {};
  for (int j = 0; j < 8; ++j) codes[0][j] = static_cast<uint8_t>(9 - j);
  // Bit 7 on the code 9 gives 128 + 9 = 137 on the first line, and the eighth code is 9 - 7 = 2.
  codes[0][0] |= 0x80;
  codes[0][12] = 5;  // a bit the output lacks is written as 0
  const auto lines = Lines(WriteBitFile(Conv(2056), codes));
  // Four blocks of 16 lines, one per channel, even for a gray conversion.
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines[0], "137");
  EXPECT_EQ(lines[7], "2");
  for (int j = 8; j < 16; ++j) EXPECT_EQ(lines[static_cast<size_t>(j)], "0");
  // Channels 1..3 of a gray conversion are its default codes.
  for (int c = 1; c < 4; ++c)
    for (int j = 0; j < 16; ++j) EXPECT_EQ(lines[static_cast<size_t>(16 * c + j)], j < 8 ? std::to_string(2 + j) : "0");
}

TEST(TableFiles, LinFileOfAGray16To8DefaultHoldsTheTwoDefaultRulesInEveryBlock) {
  tag_CHANNELRULES rules[4] = {};
  rules[0].Rule[0] = {0, 1000, 5, 200};
  rules[0].RuleCount = 1;
  // A count line, then four blocks of 16 rule lines: 1 + 4 × 16 = 65.
  const auto lines = Lines(WriteLinFile(Conv(2064), rules));
  ASSERT_EQ(lines.size(), 65u);
  // The count line keeps channel 0's one rule and gives every other channel its two default rules.
  EXPECT_EQ(lines[0], "1, 2, 2, 2");
  EXPECT_EQ(lines[1], "0, 1000, 5, 200");
  EXPECT_EQ(lines[2], "0, 0, 0, 0");
  for (int c = 1; c < 4; ++c) {
    // The 16-to-8 default maps 0..65280 to 0..255, where 65280 = 255 × 256, and everything above
    // to 255.
    EXPECT_EQ(lines[static_cast<size_t>(1 + 16 * c)], "0, 65280, 0, 255");
    EXPECT_EQ(lines[static_cast<size_t>(2 + 16 * c)], "65281, 65535, 255, 255");
    EXPECT_EQ(lines[static_cast<size_t>(3 + 16 * c)], "0, 0, 0, 0");
  }
}

TEST(TableFiles, EveryFormatReadsBackWhatWasWrittenForEveryConversion) {
  // A fixed seed keeps the random files the same on every run.
  std::mt19937 rng(7);
  for (int code : kCodes) {
    SCOPED_TRACE(code);
    const TDepthConversion& conv = Conv(code);
    std::uniform_int_distribution<uint32_t> in(0, conv.InMax()), out(0, conv.OutMax());
    // Rules.
    tag_CHANNELRULES rules[4] = {};
    for (int c = 0; c < 4; ++c) {
      // 0 to 16 rules per channel; a count of 17 is refused, as the malformed cases show.
      rules[c].RuleCount = static_cast<int32_t>(rng() % 17);
      for (int r = 0; r < rules[c].RuleCount; ++r) rules[c].Rule[r] = {in(rng), in(rng), out(rng), out(rng)};
    }
    std::istringstream lin(WriteLinFile(conv, rules));
    tag_CHANNELRULES file[4];
    ASSERT_EQ(ReadLinFile(lin, conv, file), 0);
    // Only the channels the conversion has are compared, and rules past the count must come back
    // zeroed.
    for (int c = 0; c < conv.channels; ++c) {
      EXPECT_EQ(file[c].RuleCount, rules[c].RuleCount);
      for (int r = 0; r < kMaxLineRules; ++r) {
        const tag_LINERULE want = r < rules[c].RuleCount ? rules[c].Rule[r] : tag_LINERULE{};
        EXPECT_EQ(file[c].Rule[r].InputLo, want.InputLo);
        EXPECT_EQ(file[c].Rule[r].InputHi, want.InputHi);
        EXPECT_EQ(file[c].Rule[r].OutputLo, want.OutputLo);
        EXPECT_EQ(file[c].Rule[r].OutputHi, want.OutputHi);
      }
    }
    // Bit codes.
    uint8_t codes[4][16] = {};
    for (int c = 0; c < 4; ++c)
      for (int j = 0; j < conv.outBits; ++j)
        codes[c][j] = static_cast<uint8_t>(rng() % static_cast<uint32_t>(conv.inBits + 2) | (rng() % 2 ? 0x80 : 0));
    std::istringstream bit(WriteBitFile(conv, codes));
    uint8_t back[4][16] = {};
    ASSERT_EQ(ReadBitFile(bit, conv, back), 0);
    for (int c = 0; c < conv.channels; ++c)
      for (int j = 0; j < 16; ++j) EXPECT_EQ(back[c][j], codes[c][j]) << c << "/" << j;
    // Tables.
    Tables t(conv);
    for (int c = 0; c < conv.channels; ++c)
      for (int i = 0; i < conv.Entries(); ++i) t.Set(c, i, out(rng));
    std::istringstream lut(WriteLutFile(conv, t.Pointers()));
    std::vector<uint32_t> entries[4];
    // Entries come back as plain numbers per channel, whatever the output width.
    ASSERT_EQ(ReadLutFile(lut, conv, entries), 0);
    for (int c = 0; c < conv.channels; ++c) {
      // Only every 97th entry is checked, which keeps the large tables quick.
      for (int i = 0; i < conv.Entries(); i += 97) {
        const uint32_t want = conv.outBits == 16 ? reinterpret_cast<const uint16_t*>(t.bytes[c].data())[i]
                                                 : t.bytes[c][static_cast<size_t>(i)];
        ASSERT_EQ(entries[c][static_cast<size_t>(i)], want);
      }
    }
  }
}

// Only the count line and channel 0's block are present, yet all four counts are kept, so file[3]
// reports 4 rules that it has no lines for.
TEST(TableFiles, AGrayConversionReadsOnlyTheFirstBlockButEveryCount) {
  std::string text = "1, 2, 3, 4\n7, 8, 9, 10\n";
  for (int i = 1; i < 16; ++i) text += "0, 0, 0, 0\n";
  std::istringstream in(text);
  tag_CHANNELRULES file[4];
  ASSERT_EQ(ReadLinFile(in, Conv(2056), file), 0);
  EXPECT_EQ(file[0].RuleCount, 1);
  EXPECT_EQ(file[3].RuleCount, 4);
  EXPECT_EQ(file[0].Rule[0].OutputHi, 10u);
  // Sixteen lines of a bit block are all a gray conversion reads too.
  std::istringstream bits("2\n3\n4\n5\n6\n7\n8\n9\n0\n0\n0\n0\n0\n0\n0\n0\n");
  uint8_t codes[4][16] = {};
  ASSERT_EQ(ReadBitFile(bits, Conv(2056), codes), 0);
  EXPECT_EQ(codes[0][7], 9);
}

// Lines are read with at most 126 characters: the rest of a longer line is
// read as the next line.
TEST(TableFiles, LinesAreReadIn126CharacterPieces) {
  // The second line is given: count 2 for channel 0, that line as rule 0, then 100..255 to 7..7 as
  // rule 1, padded with zero rules to 16.
  auto lin = [](const std::string& secondLine) {
    std::string text = "2, 0, 0, 0\n" + secondLine + "\n100, 255, 7, 7\n";
    for (int i = 2; i < 16; ++i) text += "0, 0, 0, 0\n";
    return text;
  };
  const std::string rule = "0, 99, 0, 255";
  // Exactly 126 characters: the rule followed by blanks.
  const std::string padded126 = rule + std::string(126 - rule.size(), ' ');
  for (std::string_view end : {"\n", "\r\n"}) {
    // On a 126-character line, a carriage return before the newline is accepted as well.
    std::istringstream in(lin(padded126 + (end == "\n" ? "" : "\r")));
    tag_CHANNELRULES file[4];
    ASSERT_EQ(ReadLinFile(in, Conv(2056), file), 0) << "126 characters are one line";
    EXPECT_EQ(file[0].Rule[0].InputHi, 99u);
    EXPECT_EQ(file[0].Rule[1].InputLo, 100u);
    EXPECT_EQ(file[0].Rule[1].OutputHi, 7u);
  }
  // One blank more: the blank is the second rule's line, which holds no rule.
  std::istringstream longer(lin(padded126 + " "));
  tag_CHANNELRULES file[4];
  // A rule line without numbers refuses the whole file.
  EXPECT_EQ(ReadLinFile(longer, Conv(2056), file), kTableFileRefused);

  // The 127th character starts the next bit code.
  std::string bits = "2" + std::string(125, ' ') + "3\n";
  for (int j = 2; j < 16; ++j) bits += "0\n";
  std::istringstream in(bits);
  uint8_t codes[4][16] = {};
  ASSERT_EQ(ReadBitFile(in, Conv(2056), codes), 0);
  EXPECT_EQ(codes[0][0], 2);
  EXPECT_EQ(codes[0][1], 3);
}

// A file with a 100 MB line costs each reader one piece of it: refused soon,
// with little memory.
TEST(TableFiles, AHundredMegabyteLineIsRefusedWithLittleMemory) {
  mvtest::TempDir dir;
  const std::string path = dir.file("huge");
  // 100 << 20 = 104,857,600 blanks, ended by a newline.
  mvtest::WriteLongFile(path, "", ' ', int64_t{100} << 20, "\n");
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    int rc = 0;
    int64_t growth = 0;
    // Each read must end within 30 seconds, with its peak memory growth under 16 << 20 =
    // 16,777,216 bytes.
    EXPECT_TRUE(mvtest::ReturnsWithin(std::chrono::seconds(30), [&] {
      growth = mvtest::PeakGrowth([&] {
        mvtext::RegularFileIn in(path);
        tag_CHANNELRULES rules[4];
        uint8_t codes[4][16];
        std::vector<uint32_t> entries[4];
        // kind 0, 1 and 2 pick the .lin, .bit and .lut reader, each on the same file.
        rc = kind == 0 ? ReadLinFile(in, Conv(6168), rules)
             : kind == 1 ? ReadBitFile(in, Conv(6168), codes)
                         : ReadLutFile(in, Conv(6168), entries);
      });
    }));
    EXPECT_EQ(rc, kTableFileRefused);
    EXPECT_LT(growth, 16 << 20) << "bytes of peak memory";
  }
}

TEST(TableFiles, WindowsLineEndsAndLooseSpacingLoad) {
  // Blanks around numbers, a trailing comma and CRLF line ends are all accepted; the count line
  // gives channel 0 one rule.
  std::string text = "1,0 ,0,0\r\n 10,20 , 30,40,\r\n";
  for (int i = 1; i < 16; ++i) text += "0, 0, 0, 0\r\n";
  std::istringstream in(text);
  tag_CHANNELRULES file[4];
  ASSERT_EQ(ReadLinFile(in, Conv(2056), file), 0);
  EXPECT_EQ(file[0].Rule[0].OutputHi, 40u);
  EXPECT_EQ(file[0].RuleCount, 1);
}

// Files that must not load, made from a good file of each kind.
struct Bad {
  const char* name;
  int kind;  // 0 .lin, 1 .bit, 2 .lut
  std::string (*make)(std::string good);
};

// The first 30 lines (of 65 .lin, 64 .bit and 256 .lut lines): the file
// ends inside a block the conversion needs.
std::string Short(std::string s) {
  size_t end = 0;
  for (int i = 0; i < 30; ++i) end = s.find('\n', end) + 1;
  return s.substr(0, end);
}
// Replaces the text of the zero-based line, leaving its newline in place.
std::string ReplaceLine(std::string s, size_t line, const std::string& with) {
  size_t start = 0;
  for (size_t i = 0; i < line; ++i) start = s.find('\n', start) + 1;
  return s.replace(start, s.find('\n', start) - start, with);
}

const Bad kBad[] = {
    {"lin short", 0, Short},
    {"lin empty", 0, [](std::string) { return std::string(); }},
    {"lin count 17", 0, [](std::string s) { return ReplaceLine(s, 0, "17, 1, 1, 1"); }},
    {"lin count -1", 0, [](std::string s) { return ReplaceLine(s, 0, "-1, 1, 1, 1"); }},
    {"lin count of a channel the conversion lacks", 0, [](std::string s) { return ReplaceLine(s, 0, "1, 1, 1, 17"); }},
    {"lin input past every depth", 0, [](std::string s) { return ReplaceLine(s, 1, "0, 65536, 0, 255"); }},
    {"lin output past every depth", 0, [](std::string s) { return ReplaceLine(s, 1, "0, 255, 0, 65536"); }},
    {"lin negative value", 0, [](std::string s) { return ReplaceLine(s, 1, "-1, 255, 0, 255"); }},
    {"lin three numbers", 0, [](std::string s) { return ReplaceLine(s, 1, "0, 255, 0"); }},
    {"lin five numbers", 0, [](std::string s) { return ReplaceLine(s, 1, "0, 255, 0, 255, 1"); }},
    {"lin long line", 0, [](std::string s) { return ReplaceLine(s, 1, std::string(100000, '7')); }},
    {"lin text after the numbers", 0, [](std::string s) { return ReplaceLine(s, 1, "0, 255, 0, 255 x" + std::string(100000, ' ')); }},
    {"lin binary", 0, [](std::string s) { return ReplaceLine(s, 1, std::string("\x01\xff\0\x80", 4)); }},
    {"bit short", 1, Short},
    {"bit code past every input", 1, [](std::string s) { return ReplaceLine(s, 3, "18"); }},
    {"bit inverted code past every input", 1, [](std::string s) { return ReplaceLine(s, 3, "146"); }},
    {"bit code above a byte", 1, [](std::string s) { return ReplaceLine(s, 3, "258"); }},
    {"bit negative code", 1, [](std::string s) { return ReplaceLine(s, 3, "-2"); }},
    {"bit two numbers", 1, [](std::string s) { return ReplaceLine(s, 3, "2, 3"); }},
    {"bit long line", 1, [](std::string s) { return ReplaceLine(s, 3, std::string(100000, '1')); }},
    {"bit binary", 1, [](std::string s) { return ReplaceLine(s, 3, std::string("\x02\0", 2)); }},
    {"lut short", 2, Short},
    {"lut entry past every depth", 2, [](std::string s) { return ReplaceLine(s, 9, "65536, 9, 9, 9, "); }},
    {"lut entry of another channel past every depth", 2, [](std::string s) { return ReplaceLine(s, 9, "9, 9, 9, 70000, "); }},
    {"lut negative entry", 2, [](std::string s) { return ReplaceLine(s, 9, "-9, 9, 9, 9, "); }},
    {"lut no number", 2, [](std::string s) { return ReplaceLine(s, 9, ""); }},
    {"lut five numbers", 2, [](std::string s) { return ReplaceLine(s, 9, "9, 9, 9, 9, 9, "); }},
    {"lut long line", 2, [](std::string s) { return ReplaceLine(s, 9, std::string(100000, ' ') + "x"); }},
    {"lut binary", 2, [](std::string s) { return ReplaceLine(s, 9, std::string("\0\x7f\xfe", 3)); }},
};

TEST(TableFiles, MalformedFilesAreRefused) {
  const TDepthConversion& conv = Conv(6168);  // RGB 8 to 8
  tag_CHANNELRULES rules[4];
  // Good files use the default 8-to-8 rules and codes in every channel and an all-zero table.
  for (auto& r : rules) r = FnDefaultLineRules(8, 8);
  uint8_t codes[4][16];
  for (auto& c : codes) FnDefaultBitSelect(8, 8, c);
  Tables t(conv);
  const std::string good[3] = {WriteLinFile(conv, rules), WriteBitFile(conv, codes), WriteLutFile(conv, t.Pointers())};
  for (const Bad& bad : kBad) {
    SCOPED_TRACE(bad.name);
    // Each bad file is made from the good file of its own kind.
    std::istringstream in(bad.make(good[bad.kind]));
    tag_CHANNELRULES file[4];
    uint8_t back[4][16];
    std::vector<uint32_t> entries[4];
    const int rc = bad.kind == 0 ? ReadLinFile(in, conv, file)
                   : bad.kind == 1 ? ReadBitFile(in, conv, back)
                                   : ReadLutFile(in, conv, entries);
    EXPECT_EQ(rc, kTableFileRefused);
  }
}

// A file saved for one depth loads into every other: rules and codes as the
// file holds them, table entries cut to the output; a 16-bit input takes an
// 8-bit input's table as its first 256 entries.
TEST(TableFiles, FilesOfEveryOtherDepthLoad) {
  const int gray[] = {2056, 2064, 4104, 4112};
  for (int from : gray) {
    for (int to : gray) {
      if (from == to) continue;
      SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
      const TDepthConversion& src = Conv(from);
      const TDepthConversion& dst = Conv(to);
      tag_CHANNELRULES rules[4];
      // Defaults of the source depth, written with the source conversion and read with the
      // destination's.
      for (auto& r : rules) r = FnDefaultLineRules(src.inBits, src.outBits);
      std::istringstream lin(WriteLinFile(src, rules));
      tag_CHANNELRULES file[4];
      ASSERT_EQ(ReadLinFile(lin, dst, file), 0);
      EXPECT_EQ(file[0].Rule[0].InputHi, rules[0].Rule[0].InputHi);
      EXPECT_EQ(file[0].Rule[0].OutputHi, rules[0].Rule[0].OutputHi);

      uint8_t codes[4][16];
      for (auto& c : codes) FnDefaultBitSelect(src.inBits, src.outBits, c);
      std::istringstream bit(WriteBitFile(src, codes));
      uint8_t back[4][16];
      ASSERT_EQ(ReadBitFile(bit, dst, back), 0);
      for (int j = 0; j < 16; ++j) EXPECT_EQ(back[0][j], j < dst.outBits ? codes[0][j] : 0) << j;

      Tables t(src);
      // The source table is the linear default, so each expected entry can be recomputed by index.
      for (int i = 0; i < src.Entries(); ++i) t.Set(0, i, LinearEntry(i, FnDefaultLutGain(src.inBits, src.outBits), 0, src.OutMax()));
      std::istringstream lut(WriteLutFile(src, t.Pointers()));
      std::vector<uint32_t> entries[4];
      ASSERT_EQ(ReadLutFile(lut, dst, entries), 0);
      ASSERT_EQ(entries[0].size(), static_cast<size_t>(std::min(src.Entries(), dst.Entries())));
      for (size_t i = 0; i < entries[0].size(); ++i) {
        const uint32_t v = LinearEntry(static_cast<int64_t>(i), FnDefaultLutGain(src.inBits, src.outBits), 0, src.OutMax());
        ASSERT_EQ(entries[0][i], std::min(v, dst.OutMax())) << i;
      }
    }
  }
  // A file between the two lengths is neither table: it ends early.
  Tables t(Conv(2056));
  std::string text = WriteLutFile(Conv(2056), t.Pointers());
  // 257 lines: one more than the 256-line file this conversion loads in the loop above.
  text += text.substr(0, text.find('\n') + 1);
  std::istringstream in(text);
  std::vector<uint32_t> entries[4];
  EXPECT_EQ(ReadLutFile(in, Conv(4112), entries), kTableFileRefused);
}

TEST(TableFiles, LinearEntriesAreCutToTheRange) {
  // 5 × 1 - 10 = -5 is raised to 0, and 255 - 10 = 245.
  EXPECT_EQ(LinearEntry(5, 1.0, -10.0, 255), 0u);
  EXPECT_EQ(LinearEntry(255, 1.0, -10.0, 255), 245u);
  // 65535 / 256 = 255.996 is truncated to 255, and 255 / 256 = 0.996 is truncated to 0.
  EXPECT_EQ(LinearEntry(65535, 0.00390625, 0.0, 255), 255u);
  EXPECT_EQ(LinearEntry(255, 0.00390625, 0.0, 255), 0u);
  // A NaN gain gives 0, and 300 × 257 = 77,100 is capped at 65535.
  EXPECT_EQ(LinearEntry(3, std::numeric_limits<double>::quiet_NaN(), 0.0, 255), 0u);
  EXPECT_EQ(LinearEntry(300, 257.0, 0.0, 65535), 65535u);
}

}  // namespace
