/*
 * Tests of how the store reads and writes mvopt.ini. They cover a full round trip under a
 * decimal-comma locale, defaults from a missing INI, clamping of odd key values, exact golden
 * text, which channel keys are written, untouched unused sections, and parsing by Python's
 * configparser. fillOdd gives every block values unlike its defaults and sets Used, because
 * sections are written only for used blocks; roundTrip then compares a writing store with a fresh
 * reading one field by field or byte by byte.
 */
#include <cstring>
#include <filesystem>

#include "decimal_comma_locale.h"
#include "mvparams/lutset.h"
#include "store_fixture.h"

namespace {
// Every block and record of the store given values unlike its defaults.
void fillOdd(clsMovraPrm& s) {
  // The seed varies each block; PostProc includes 1/3, and expectSameCommon compares it byte for
  // byte, so doubles must be written with enough digits to read back exactly.
  auto odd = [](tag_OPTCOMMON& b, int seed) {
    b.WinSize = 1 + seed % 20;
    b.BorderMethod = seed % 4;
    b.AutoPreView = 0;
    b.SkipNextDlg = 1;
    b.PostProc = {1, 1, 1, 0, 1, 0, 0.5 + seed, -1.25, 200.0, 1.0 / 3.0};
    b.Used = 1;
  };
  int seed = 0;
  for (auto& b : s.DepthCommon) odd(b, ++seed);
  for (auto& b : s.DispCommon) odd(b, ++seed);
  for (auto& b : s.FuncCommon) odd(b, ++seed);
  // Ids 30 to 34 get 1 + id % 3, that is 1 to 3, because their reader turns BorderMethod 0 or 4
  // into 1, and seed % 4 could give 0.
  for (int id = 30; id <= 34; ++id) s.FuncCommon[id].BorderMethod = 1 + id % 3;
  for (auto* records : {s.Depth, s.Disp}) {
    const int kinds = records == s.Depth ? int{DepthKindCount} : int{DisplayKindCount};
    for (int k = 0; k < kinds; ++k) {
      tag_DEPTHPRM& r = records[k];
      // k % 3 covers MethodSelect 0, 1 and 2, the rules, bit-selector and copy methods.
      r.MethodSelect = k % 3;
      // Channels - 1 stays valid for each kind; for a gray record it is 0, the only value the
      // reader keeps.
      r.ColorSelect = r.Channels - 1;
      r.UseSameProc = 1;
      r.Editor = {1, 2, 3, 4};
      for (int c = 0; c < r.Channels; ++c) {
        r.Lines[c].RuleCount = 3;
        // Each rule stays within 0 to 65535, the range the reader keeps, and differs by rule,
        // channel and kind.
        for (int n = 0; n < 3; ++n) r.Lines[c].Rule[n] = {uint32_t(n), uint32_t(10 * n + c), uint32_t(k), 65535};
        // There is one selector per output bit, 16 or 8; 0x80 marks an inverted bit, on codes 2 to
        // 9.
        for (int n = 0; n < (r.OutBits == 16 ? 16 : 8); ++n) r.BitSelect[c][n] = uint8_t(0x80 | (2 + (n + c) % 8));
      }
      r.LUT_FillValue = 7;
      // An 8-bit input gets page 0, since the reader forces any other page to 0 for it.
      r.LUT_Page = r.InBits == 16 ? 9 : 0;
      r.LUT_Gain = 0.1;
      r.LUT_Offset = -2.5;
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j) s.ChMixer.Mix[i][j] = i * 0.25 - j;
  // 3 is one of the counts 1, 3 and 4 that the reader keeps.
  s.ChMixer.ChNumOut = 3;
  s.Mono = {4, 10, 20};
  s.Ave = {1, 0, 2.75};
  for (int i = 0; i < 3; ++i) s.Rank[i] = {1, 7 + i, 0};
  for (int i = 0; i < 4; ++i) s.Edge[i] = {6 - i, 1, 2};
  for (int i = 0; i < 4; ++i) s.Morph[i] = {3 - i, 1, 1, 0x5A};
  s.Custom.AutoCorrect = 2;
  s.Custom.FillValue = -0.5;
  s.Custom.Kernel[12] = 0.75;
  s.ReCanvas = {100, 200, 300, 400, -5, 6, 2};
  s.DeInterlace = {1, 1};
  for (int i = 0; i < 5; ++i) s.Affine[i] = {0.5, 1.5, -2.0, 3.0, 10.0, 20.0, 30.5, 40.5, 7.0 + i, 8.0, 0, 1};
  s.AnalyLoc.Select = 0x5;
  s.AnalyLoc.Left = 3;
  s.AnalyLoc.Top = 4;
  s.AnalyLoc.Width = 50;
  s.AnalyLoc.Height = 60;
  s.AnalyCol.Select = 0xA5A;
}

// PostProc is compared as raw bytes, so a double that lost bits in the text would fail.
void expectSameCommon(const tag_OPTCOMMON& a, const tag_OPTCOMMON& b, const std::string& where) {
  EXPECT_EQ(a.WinSize, b.WinSize) << where;
  EXPECT_EQ(a.BorderMethod, b.BorderMethod) << where;
  EXPECT_EQ(a.AutoPreView, b.AutoPreView) << where;
  EXPECT_EQ(a.SkipNextDlg, b.SkipNextDlg) << where;
  EXPECT_EQ(std::memcmp(&a.PostProc, &b.PostProc, sizeof a.PostProc), 0) << where;
}

// Compares every key the INI carries, but neither Valid nor the tables' contents, which the INI
// does not hold.
void expectSameDepth(const tag_DEPTHPRM& a, const tag_DEPTHPRM& b, const std::string& where) {
  EXPECT_EQ(a.MethodSelect, b.MethodSelect) << where;
  EXPECT_EQ(a.ColorSelect, b.ColorSelect) << where;
  EXPECT_EQ(a.UseSameProc, b.UseSameProc) << where;
  EXPECT_EQ(std::memcmp(&a.Editor, &b.Editor, sizeof a.Editor), 0) << where;
  EXPECT_EQ(std::memcmp(a.Lines, b.Lines, sizeof a.Lines), 0) << where;
  EXPECT_EQ(std::memcmp(a.BitSelect, b.BitSelect, sizeof a.BitSelect), 0) << where;
  EXPECT_EQ(a.LUT_FillValue, b.LUT_FillValue) << where;
  EXPECT_EQ(a.LUT_Page, b.LUT_Page) << where;
  EXPECT_EQ(a.LUT_Gain, b.LUT_Gain) << where;
  EXPECT_EQ(a.LUT_Offset, b.LUT_Offset) << where;
  EXPECT_EQ(a.LUT_Name, b.LUT_Name) << where;
}

// Compares object representations, so every double in the struct must match bit for bit.
template <typename T>
bool sameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void roundTrip(StoreTest& t, clsMovraPrm& a, clsMovraPrm& b) {
  for (int k = 0; k < DepthKindCount; ++k) {
    expectSameCommon(a.DepthCommon[k], b.DepthCommon[k], DepthSectionName(k));
    expectSameDepth(a.Depth[k], b.Depth[k], DepthSectionName(k));
  }
  for (int k = 0; k < DisplayKindCount; ++k) {
    expectSameCommon(a.DispCommon[k], b.DispCommon[k], DisplaySectionName(k));
    expectSameDepth(a.Disp[k], b.Disp[k], DisplaySectionName(k));
  }
  // Ids in 8 to 38 without a section name are skipped because they have no section to write.
  for (int id = 8; id <= 38; ++id)
    if (clsMovraPrm::SectionOf(id) != nullptr) expectSameCommon(a.FuncCommon[id], b.FuncCommon[id], clsMovraPrm::SectionOf(id));
  EXPECT_TRUE(sameBytes(a.ChMixer, b.ChMixer));
  EXPECT_TRUE(sameBytes(a.Mono, b.Mono));
  EXPECT_TRUE(sameBytes(a.Ave, b.Ave));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(sameBytes(a.Rank[i], b.Rank[i])) << i;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(sameBytes(a.Edge[i], b.Edge[i])) << i;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(sameBytes(a.Morph[i], b.Morph[i])) << i;
  EXPECT_EQ(a.Custom.AutoCorrect, b.Custom.AutoCorrect);
  EXPECT_EQ(a.Custom.FillValue, b.Custom.FillValue);
  EXPECT_EQ(std::memcmp(a.Custom.Kernel, b.Custom.Kernel, sizeof a.Custom.Kernel), 0);
  EXPECT_TRUE(sameBytes(a.ReCanvas, b.ReCanvas));
  EXPECT_TRUE(sameBytes(a.DeInterlace, b.DeInterlace));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(sameBytes(a.Affine[i], b.Affine[i])) << i;
  EXPECT_EQ(a.AnalyLoc.Select, b.AnalyLoc.Select);
  EXPECT_EQ(a.AnalyLoc.Left, b.AnalyLoc.Left);
  EXPECT_EQ(a.AnalyLoc.Height, b.AnalyLoc.Height);
  EXPECT_EQ(a.AnalyCol.Select, b.AnalyCol.Select);
  (void)t;
}
}  // namespace

using StoreIni = StoreTest;

TEST_F(StoreIni, EverySectionFamilyRoundTripsUnderADecimalCommaLocale) {
  mvtest::DecimalCommaLocale locale;
  // The test is skipped when no locale with a decimal comma is available.
  if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma";
  auto a = NewStore();
  ASSERT_EQ(a->AllocDepthLuts(), 0);
  ASSERT_EQ(a->AllocDisplayLuts(), 0);
  fillOdd(*a);
  EXPECT_EQ(a->WriteAll(), 0);
  EXPECT_EQ(a->WriteDisplaySections(), 0);
  // No comma anywhere shows numbers are written the same under any locale; 0.25 would otherwise
  // come out as "0,25".
  EXPECT_EQ(IniText().find(','), std::string::npos);
  // The INI state is dropped so b reads the file just written.
  IniDiscard(data("mvopt.ini").c_str());
  auto b = NewStore();
  ASSERT_EQ(b->AllocDepthLuts(), 0);
  ASSERT_EQ(b->AllocDisplayLuts(), 0);
  EXPECT_EQ(b->ReadAll(), 0);
  EXPECT_EQ(b->ReadDisplaySections(), 0);
  roundTrip(*this, *a, *b);
}

TEST_F(StoreIni, AnEmptyIniGivesTheDefaults) {
  auto s = NewStore();
  ASSERT_EQ(s->AllocDepthLuts(), 0);
  s->FuncCommon[14].BorderMethod = 3;  // read defaults are constants, not current values
  s->FuncCommon[31].BorderMethod = 3;
  EXPECT_EQ(s->ReadAll(), 0);
  EXPECT_EQ(s->FuncCommon[14].BorderMethod, 0);
  for (int id = 30; id <= 34; ++id) EXPECT_EQ(s->FuncCommon[id].BorderMethod, 1) << id;
  EXPECT_EQ(s->FuncCommon[11].WinSize, 1);
  EXPECT_EQ(s->FuncCommon[11].PostProc.ClipMax, 255.0);
  EXPECT_EQ(s->Affine[0].ValueX, 1.0);
  EXPECT_EQ(s->Affine[1].ValueX, 0.0);
  EXPECT_EQ(s->Mono.Lo, 127);
  // 0xFFF sets all twelve AnalyCol flags by default.
  EXPECT_EQ(s->AnalyCol.Select, 0xFFFu);
  // The default table files were read into the tables.
  EXPECT_EQ(static_cast<uint16_t*>(s->Depth[DepthGray8To16].Lut[0])[2], 514);
  // Reading alone never creates the INI.
  EXPECT_FALSE(std::filesystem::exists(data("mvopt.ini")));
}

TEST_F(StoreIni, OddValuesAreBroughtIntoRange) {
  mvtest::DecimalCommaLocale locale;
  WriteIni(
      "[DepthRGB16To8]\nUseSameProc=5\nGain=abc\nOffset=nan\nClipMax=inf\nWinSize=99\nBorderMethod=9\n"
      "MethodSelect=7\nColorSelect=-4\nRC_Linear_RuleCount=17\nRC_Linear_Rule0_InputHi=70000\n"
      "GM_Linear_RuleCount=-2\nBY_Linear_RuleCount=1\nBY_Linear_Rule0_OutputLo=-5\n"
      "RC_Bit_Select0=32\nRC_Bit_Select1=146\nRC_Bit_Select2=273\nRC_Bit_Select3=-126\n"
      "LUT_FillValue=999\nLUT_Page=300\n"
      "[DepthGray8To8]\nLUT_Page=3\nLUT_FillValue=-1\nWinSize=-3\nColorSelect=2\n"
      "[ReSize]\nBorderMethod=0\nInterpolation=4\n[Rotate]\nBorderMethod=4\n[HSkew]\nBorderMethod=3\n"
      "[ChMixer]\nChNumOut=7\n[Mono]\nType=6\n[Ave]\nType=-1\n[ReCanvas]\nBkLevel=5\n"
      "[DeInterlace]\nEven=2\nMethod=3\n[Sobel]\nType=9\nCombine=2\nProc=-1\n[Morph]\nType=8\nExpand=3\n"
      "[Custom]\nAutoCorrect=3\n[Min]\nProc=5\nType=2\n");
  // The store reads this text at its first start; ReadAll then clamps each value case by case, as
  // listed below.
  auto s = NewStore();
  s->ReadAll();
  const tag_OPTCOMMON& c = s->DepthCommon[DepthRGB16To8];
  const tag_DEPTHPRM& d = s->Depth[DepthRGB16To8];
  struct Case {
    const char* what;
    double got, expected;
  } cases[] = {
      {"UseSameProc 5", double(d.UseSameProc), 1},
      {"Gain abc", c.PostProc.Gain, 0.0},
      {"Offset nan", c.PostProc.Offset, 0.0},
      {"ClipMax inf", c.PostProc.ClipMax, 255.0},
      {"WinSize 99", double(c.WinSize), 25},
      {"BorderMethod 9", double(c.BorderMethod), 4},
      {"MethodSelect 7", double(d.MethodSelect), 2},
      {"ColorSelect -4", double(d.ColorSelect), 0},
      {"RuleCount 17", double(d.Lines[0].RuleCount), 16},
      {"rule value 70000", double(d.Lines[0].Rule[0].InputHi), 65535},
      {"RuleCount -2", double(d.Lines[1].RuleCount), 0},
      {"rule value -5", double(d.Lines[2].Rule[0].OutputLo), 0},
      {"Bit_Select 32", double(d.BitSelect[0][0]), 0},
      {"Bit_Select 146 (inverted code 18)", double(d.BitSelect[0][1]), 0},
      {"Bit_Select 273 (low byte 17)", double(d.BitSelect[0][2]), 17},
      {"Bit_Select -126 (low byte 0x82)", double(d.BitSelect[0][3]), 0x82},
      {"LUT_FillValue 999 (8-bit out)", double(d.LUT_FillValue), 255},
      {"LUT_Page 300", double(d.LUT_Page), 255},
      {"8-bit LUT_Page 3", double(s->Depth[DepthGray8To8].LUT_Page), 0},
      {"LUT_FillValue -1", double(s->Depth[DepthGray8To8].LUT_FillValue), 0},
      {"WinSize -3", double(s->DepthCommon[DepthGray8To8].WinSize), 0},
      {"gray ColorSelect 2", double(s->Depth[DepthGray8To8].ColorSelect), 0},
      {"geometric BorderMethod 0", double(s->FuncCommon[30].BorderMethod), 1},
      {"geometric BorderMethod 4", double(s->FuncCommon[31].BorderMethod), 1},
      {"geometric BorderMethod 3", double(s->FuncCommon[32].BorderMethod), 3},
      {"Interpolation 4", double(s->Affine[0].Interpolation), 1},
      {"ChNumOut 7", double(s->ChMixer.ChNumOut), 0},
      {"Mono Type 6", double(s->Mono.Type), 5},
      {"Ave Type -1", double(s->Ave.Type), 0},
      {"BkLevel 5", double(s->ReCanvas.BkLevel), 2},
      {"Even 2", double(s->DeInterlace.Even), 1},
      {"Method 3", double(s->DeInterlace.Method), 1},
      {"Edge Type 9", double(s->Edge[2].Type), 6},
      {"Combine 2", double(s->Edge[2].Combine), 1},
      {"Edge Proc -1", double(s->Edge[2].Proc), 0},
      {"Morph Type 8", double(s->Morph[3].Type), 3},
      {"Morph Expand 3", double(s->Morph[3].Expand), 1},
      {"AutoCorrect 3", double(s->Custom.AutoCorrect), 2},
      {"Rank Proc 5", double(s->Rank[0].Proc), 2},
      {"Rank Type 2", double(s->Rank[0].Type), 1},
  };
  // A value that does not parse gives 0 rather than the default (Gain "abc"), while infinity for
  // ClipMax falls back to 255. Selector 32 is no input bit and becomes 0; 146 = 0x92 is inverted
  // code 18, also not an input bit; 273 and -126 keep only their low bytes, 17 and 0x82.
  for (const auto& k : cases) EXPECT_EQ(k.got, k.expected) << k.what;
  // Rules past the count are cleared; keys 8..15 missing keep their values.
  EXPECT_EQ(d.Lines[1].Rule[1].InputLo, 0u);
  EXPECT_EQ(d.Lines[1].Rule[1].InputHi, 0u);
  EXPECT_EQ(d.BitSelect[1][7], 17);
}

TEST_F(StoreIni, ChMixerOutputCountsOfOneThreeAndFourAreKept) {
  for (int n : {0, 1, 2, 3, 4, 5}) {
    WriteIni("[ChMixer]\nChNumOut=" + std::to_string(n) + "\n");
    auto s = NewStore();
    s->ReadAll();
    // Only the counts 1, 3 and 4 survive; every other count reads as 0.
    EXPECT_EQ(s->ChMixer.ChNumOut, n == 1 || n == 3 || n == 4 ? n : 0) << n;
  }
}

TEST_F(StoreIni, GoldenTextOfKnownRecords) {
  mvtest::DecimalCommaLocale locale;  // the text must not change with it
  auto s = NewStore();
  // Ids 9, 11, 38 and 30 are Mono, Ave, AnalyCol and ReSize; sections are written in the store's
  // fixed order, not in the order Used was set.
  s->FuncCommon[9].Used = 1;
  s->Mono = {2, 100, 150};
  s->FuncCommon[11].Used = 1;
  s->FuncCommon[11].PostProc.Gain = 0.25;
  s->Ave.Sigma = 1.5;
  s->FuncCommon[38].Used = 1;
  s->AnalyCol.Select = 0x201;  // Area and PAngleOrg
  s->DepthCommon[DepthGray8To8].Used = 1;
  s->FuncCommon[30].Used = 1;
  s->WriteAll();
  // The common block every used section starts with; ReSize differs only in its geometric
  // BorderMethod of 1.
  const std::string common = "WinSize=1\nBorderMethod=0\nAutoPreView=1\nSkipNextDlg=0\nDoABSPrep=0\nDoABSPost=0\n"
                             "DoLinear=0\nDoClip=0\nDoNormal=0\n";
  const std::string name = "Gray-8To8";  // inside the data folder: relative to it
  // Doubles are written in their shortest form: 1, 0.25 and 1.5, never 1.000000.
  EXPECT_EQ(IniText(),
            "[DepthGray8To8]\n" + common +
                "Gain=1\nOffset=0\nClipMin=0\nClipMax=255\nMethodSelect=0\nColorSelect=0\nUseSameProc=0\n"
                "Linear_Editor_InputLo=0\nLinear_Editor_InputHi=255\nLinear_Editor_OutputLo=0\n"
                "Linear_Editor_OutputHi=255\nRC_Linear_RuleCount=1\nRC_Linear_Rule0_InputLo=0\n"
                "RC_Linear_Rule0_InputHi=255\nRC_Linear_Rule0_OutputLo=0\nRC_Linear_Rule0_OutputHi=255\n"
                "RC_Bit_Select0=2\nRC_Bit_Select1=3\nRC_Bit_Select2=4\nRC_Bit_Select3=5\nRC_Bit_Select4=6\n"
                "RC_Bit_Select5=7\nRC_Bit_Select6=8\nRC_Bit_Select7=9\nLUT_FillValue=0\nLUT_Page=0\nLUT_Gain=1\n"
                "LUT_Offset=0\nLUT_Name=" + name + "\n"
                "[Mono]\n" + common + "Gain=1\nOffset=0\nClipMin=0\nClipMax=255\nLo=100\nHi=150\nType=2\n"
                "[Ave]\n" + common + "Gain=0.25\nOffset=0\nClipMin=0\nClipMax=255\nType=0\nSigma=1.5\n"
                "[ReSize]\nWinSize=1\nBorderMethod=1\nAutoPreView=1\nSkipNextDlg=0\nDoABSPrep=0\nDoABSPost=0\n"
                "DoLinear=0\nDoClip=0\nDoNormal=0\nGain=1\nOffset=0\nClipMin=0\nClipMax=255\n"
                "XX=1\nXY=0\nYX=0\nYY=1\nOffsetX=0\nOffsetY=0\nOrgX=0\nOrgY=0\nValueX=1\nValueY=1\n"
                "AutoSize=1\nInterpolation=0\n"
                "[AnalyCol]\n" + common + "Gain=1\nOffset=0\nClipMin=0\nClipMax=255\nArea=1\nRegion=0\n"
                "Feret=0\nGravityInt=0\nGravity=0\nOutLen4=0\nOutLen8=0\nMoment1Org=0\nMoment2Org=0\n"
                "GMoment2=0\nPAngleOrg=1\nGPAngle=0\n");
}

TEST_F(StoreIni, ChannelKeysFollowTheRecordsChannelsAndOutputBits) {
  auto s = NewStore();
  s->DepthCommon[DepthCMYK16To16].Used = 1;
  s->DepthCommon[DepthRGB8To8].Used = 1;
  s->WriteAll();
  std::string text = IniText();
  auto section = [&](const std::string& name) {
    size_t start = text.find("[" + name + "]");
    // Cuts one section from its header up to the next '[', or to the end of the text.
    return text.substr(start, text.find('[', start + 1) - start);
  };
  std::string cmyk = section("DepthCMYK16To16"), rgb = section("DepthRGB8To8");
  // A 16-bit-out CMYK record writes 16 selectors for each of its four channels, with a K_ prefix
  // for the fourth.
  for (const char* key : {"RC_Bit_Select15=", "GM_Linear_RuleCount=", "BY_Bit_Select0=", "K_Bit_Select15=17"})
    EXPECT_NE(cmyk.find(key), std::string::npos) << key;
  EXPECT_NE(rgb.find("BY_Bit_Select7=9"), std::string::npos);
  // An 8-bit-out RGB record stops at selector 7 and writes no K_ keys.
  EXPECT_EQ(rgb.find("Bit_Select8"), std::string::npos);
  EXPECT_EQ(rgb.find("K_"), std::string::npos);
}

TEST_F(StoreIni, UnusedBlocksLeaveTheirSectionsUntouched) {
  const std::string before = "; kept\n[Mono]\nLo=abc\nStrange=1\n[Unknown]\nx=y\n";
  WriteIni(before);
  auto s = NewStore();
  s->Mono.Lo = 5;
  EXPECT_EQ(s->WriteAll(), 0);
  // An unused block is refused with 997 and nothing is written.
  EXPECT_EQ(s->WriteMonoSection("Mono", s->FuncCommon[9], s->Mono), 997);
  // The file stays byte for byte as it was, with its comment, its unparsable value and its unknown
  // section and key.
  EXPECT_EQ(IniText(), before);
  s->FuncCommon[11].Used = 1;
  s->WriteAll();
  std::string after = IniText();
  // A newly used section is added after the existing text, which stays unchanged.
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_NE(after.find("[Ave]"), std::string::npos);
}

TEST_F(StoreIni, AValidDepthRecordWritesItsTablesAnInvalidOneOnlyItsKeys) {
  auto s = NewStore();
  ASSERT_EQ(s->AllocDepthLuts(), 0);
  auto& r = s->Depth[DepthGray8To8];
  s->DepthCommon[DepthGray8To8].Used = 1;
  std::memset(r.Lut[0], 0x42, 256);
  s->WriteAll();
  // The record is not valid, so the table file keeps its default (entry 9 is 9) even though memory
  // holds 0x42, while the keys are still written.
  EXPECT_EQ(mvtest::ReadBytes(data("Gray-8To8-0.dat"))[9], 9);
  EXPECT_NE(IniText().find("[DepthGray8To8]"), std::string::npos);
  r.Valid = 1;
  s->WriteAll();
  EXPECT_EQ(mvtest::ReadBytes(data("Gray-8To8-0.dat")), std::vector<uint8_t>(256, 0x42));
}

TEST_F(StoreIni, PythonConfigparserReadsTheWholeFile) {
  mvtest::DecimalCommaLocale locale;
  auto s = NewStore();
  ASSERT_EQ(s->AllocDepthLuts(), 0);
  fillOdd(*s);
  s->Custom.Name = dir.file("カーネル.dat");
  s->WriteAll();
  // strict=True makes configparser reject duplicate sections or options, and optionxform = str
  // keeps the keys' case.
  const char* script = R"(
import configparser, sys
p = configparser.RawConfigParser(strict=True)
p.optionxform = str
with open(sys.argv[1], encoding='utf-8') as f:
    p.read_file(f)
print(','.join(p.sections()))
print(p.getfloat('Ave', 'Sigma'), p.getfloat('ChMixer', 'GM_Offset'), p.getint('ReCanvas', 'OrgX'))
print(p.get('Custom', 'Name'))
print(len(p.options('DepthCMYK16To8')))
)";
  std::string out;
  ASSERT_EQ(mvtest::RunPython(script, {data("mvopt.ini")}, &out), 0) << out;
  // Sigma 2.75 comes from Ave; GM_Offset is the mixer's row 1, column 4 value, 0.25 - 4 = -3.75;
  // OrgX is ReCanvas's fifth field, -5; the non-ASCII kernel name must come back intact in UTF-8.
  EXPECT_EQ(out,
            "DepthGray8To8,DepthGray8To16,DepthGray16To8,DepthGray16To16,DepthRGB8To8,DepthRGB8To16,"
            "DepthRGB16To8,DepthRGB16To16,DepthCMYK8To8,DepthCMYK8To16,DepthCMYK16To8,DepthCMYK16To16,"
            "Mono,ChMixer,Ave,Min,Max,Median,Robarts,Prewitt,Sobel,Laplacian,Shrink,Expand,Trim,Morph,Custom,"
            "ReCanvas,DeInterlace,ReSize,Rotate,HSkew,VSkew,Affine,AnalyLoc,AnalyCol\n"
            "2.75 -3.75 -5\n" + dir.file("カーネル.dat") + "\n" +
            // common 13 + 3 + editor 4 + 4 channels x (count + 3 rules x 4 + 8 selectors) + 5
            std::to_string(13 + 3 + 4 + 4 * (1 + 12 + 8) + 5) + "\n");
}
