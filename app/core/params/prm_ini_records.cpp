// The sections of the functions with records of their own. Every reader
// starts with the common keys; enumerations are clamped to their domains.
#include "mvparams/movraprm.h"
#include "prm_ini.h"

using mvparams::Section;

// ---- Mono ----
int clsMovraPrm::ReadMonoSection(const char* section, tag_OPTCOMMON& block, tag_MONOPRM& r) {
  ReadPostProc(block, section, IniPath);
  Section s(IniPath, section);
  r.Lo = s.Int("Lo", 127);
  r.Hi = s.Int("Hi", 128);
  r.Type = s.Clamped("Type", 0, 0, 5);
  return 0;
}

int clsMovraPrm::WriteMonoSection(const char* section, const tag_OPTCOMMON& block, const tag_MONOPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  s.PutInt("Lo", r.Lo);
  s.PutInt("Hi", r.Hi);
  s.PutInt("Type", r.Type);
  return 0;
}

// ---- ChMixer ----
namespace {
std::string mixKey(int row, int column) {
  static const char* const columns[5] = {"RC", "GM", "BY", "K", "Offset"};
  return std::string(mvparams::ChannelPrefix(row)) + columns[column];
}
}  // namespace

int clsMovraPrm::ReadChMixerSection(const char* section, tag_OPTCOMMON& block, tag_CHMIXPRM& r) {
  ReadPostProc(block, section, IniPath);
  Section s(IniPath, section);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 5; ++column) r.Mix[row][column] = s.Double(mixKey(row, column), row == column ? 1.0 : 0.0);
  // 1, 3 or 4 output channels; anything else is left for the dialog to set.
  r.ChNumOut = s.Int("ChNumOut", 0);
  if (r.ChNumOut != 1 && r.ChNumOut != 3 && r.ChNumOut != 4) r.ChNumOut = 0;
  return 0;
}

int clsMovraPrm::WriteChMixerSection(const char* section, const tag_OPTCOMMON& block, const tag_CHMIXPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 5; ++column) s.PutDouble(mixKey(row, column), r.Mix[row][column]);
  s.PutInt("ChNumOut", r.ChNumOut);
  return 0;
}

// ---- Ave ----
int clsMovraPrm::ReadAveSection(const char* section, tag_OPTCOMMON& block, tag_AVEPRM& r) {
  ReadPostProc(block, section, IniPath);
  Section s(IniPath, section);
  r.Type = s.Clamped("Type", 0, 0, 1);
  r.Sigma = s.Double("Sigma", 1.0);
  return 0;
}

int clsMovraPrm::WriteAveSection(const char* section, const tag_OPTCOMMON& block, const tag_AVEPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  s.PutInt("Type", r.Type);
  s.PutDouble("Sigma", r.Sigma);
  return 0;
}

// ---- Min, Max, Median ----
int clsMovraPrm::ReadRankSection(const char* section, tag_OPTCOMMON& block, tag_RANKPRM& r) {
  ReadPostProc(block, section, IniPath);
  Section s(IniPath, section);
  r.Type = s.Clamped("Type", r.Type, 0, 1);
  r.Rank = s.Int("Rank", r.Rank);
  r.Proc = s.Clamped("Proc", r.Proc, 0, 2);
  return 0;
}

int clsMovraPrm::WriteRankSection(const char* section, const tag_OPTCOMMON& block, const tag_RANKPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  s.PutInt("Type", r.Type);
  s.PutInt("Rank", r.Rank);
  s.PutInt("Proc", r.Proc);
  return 0;
}

// ---- Robarts, Prewitt, Sobel, Laplacian ----
int clsMovraPrm::ReadEdgeSection(const char* section, tag_OPTCOMMON& block, tag_EDGEPRM& r) {
  ReadPostProc(block, section, IniPath);
  Section s(IniPath, section);
  r.Type = s.Clamped("Type", r.Type, 0, 6);
  r.Combine = s.Clamped("Combine", r.Combine, 0, 1);
  r.Proc = s.Clamped("Proc", r.Proc, 0, 2);
  return 0;
}

int clsMovraPrm::WriteEdgeSection(const char* section, const tag_OPTCOMMON& block, const tag_EDGEPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  s.PutInt("Type", r.Type);
  s.PutInt("Combine", r.Combine);
  s.PutInt("Proc", r.Proc);
  return 0;
}

// ---- Shrink, Expand, Trim, Morph ----
int clsMovraPrm::ReadMorphSection(const char* section, tag_OPTCOMMON& block, tag_MORPHPRM& r) {
  ReadPostProc(block, section, IniPath);
  Section s(IniPath, section);
  r.Type = s.Clamped("Type", r.Type, 0, 3);
  r.Expand = s.Clamped("Expand", r.Expand, 0, 1);
  r.And = s.Clamped("And", r.And, 0, 1);
  r.Neighbor = s.Int("Neighbor", r.Neighbor);  // a bit mask; bits above 7 mean nothing
  return 0;
}

int clsMovraPrm::WriteMorphSection(const char* section, const tag_OPTCOMMON& block, const tag_MORPHPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  s.PutInt("Type", r.Type);
  s.PutInt("Expand", r.Expand);
  s.PutInt("And", r.And);
  s.PutInt("Neighbor", r.Neighbor);
  return 0;
}

// ---- Custom ----
int clsMovraPrm::ReadCustomSection(const char* section, tag_OPTCOMMON& block, tag_CUSTOMPRM& r) {
  ReadPostProc(block, section, IniPath);
  Section s(IniPath, section);
  r.AutoCorrect = s.Clamped("AutoCorrect", 0, 0, 2);
  r.FillValue = s.Double("FillValue", 0.0);
  r.Name = s.Text("Name", r.Name);
  return ReadCustomFile(r);
}

int clsMovraPrm::WriteCustomSection(const char* section, const tag_OPTCOMMON& block, const tag_CUSTOMPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  s.PutInt("AutoCorrect", r.AutoCorrect);
  s.PutDouble("FillValue", r.FillValue);
  s.PutText("Name", r.Name);
  return WriteCustomFile(r);
}

// ---- ReCanvas ----
int clsMovraPrm::ReadReCanvasSection(const char* section, tag_OPTCOMMON& block, tag_RECANVASPRM& r) {
  ReadPostProc(block, section, IniPath);
  Section s(IniPath, section);
  r.Width = s.Int("Width", 640);
  r.Height = s.Int("Height", 480);
  r.NewWidth = s.Int("NewWidth", 640);
  r.NewHeight = s.Int("NewHeight", 480);
  r.OrgX = s.Int("OrgX", 0);
  r.OrgY = s.Int("OrgY", 0);
  r.BkLevel = s.Clamped("BkLevel", 0, 0, 2);
  return 0;
}

int clsMovraPrm::WriteReCanvasSection(const char* section, const tag_OPTCOMMON& block, const tag_RECANVASPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  s.PutInt("Width", r.Width);
  s.PutInt("Height", r.Height);
  s.PutInt("NewWidth", r.NewWidth);
  s.PutInt("NewHeight", r.NewHeight);
  s.PutInt("OrgX", r.OrgX);
  s.PutInt("OrgY", r.OrgY);
  s.PutInt("BkLevel", r.BkLevel);
  return 0;
}

// ---- DeInterlace ----
int clsMovraPrm::ReadDeInterlaceSection(const char* section, tag_OPTCOMMON& block, tag_DEINTERPRM& r) {
  ReadPostProc(block, section, IniPath);
  Section s(IniPath, section);
  r.Even = s.Flag("Even", 0);
  r.Method = s.Clamped("Method", 0, 0, 1);
  return 0;
}

int clsMovraPrm::WriteDeInterlaceSection(const char* section, const tag_OPTCOMMON& block, const tag_DEINTERPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  s.PutInt("Even", r.Even != 0 ? 1 : 0);
  s.PutInt("Method", r.Method);
  return 0;
}

// ---- ReSize, Rotate, HSkew, VSkew, Affine ----
int clsMovraPrm::ReadAffineSection(const char* section, tag_OPTCOMMON& block, tag_AFFINEPRM& r) {
  ReadPostProc(block, section, IniPath);
  // The geometric functions use 1..3 as their blank value.
  if (block.BorderMethod == 0 || block.BorderMethod > 3) block.BorderMethod = 1;
  Section s(IniPath, section);
  r.XX = s.Double("XX", 1.0);
  r.XY = s.Double("XY", 0.0);
  r.YX = s.Double("YX", 0.0);
  r.YY = s.Double("YY", 1.0);
  r.OffsetX = s.Double("OffsetX", 0.0);
  r.OffsetY = s.Double("OffsetY", 0.0);
  r.OrgX = s.Double("OrgX", 0.0);
  r.OrgY = s.Double("OrgY", 0.0);
  r.ValueX = s.Double("ValueX", r.ValueX);
  r.ValueY = s.Double("ValueY", r.ValueY);
  r.AutoSize = s.Int("AutoSize", 1);
  r.Interpolation = s.Clamped("Interpolation", 0, 0, 1);
  return 0;
}

int clsMovraPrm::WriteAffineSection(const char* section, const tag_OPTCOMMON& block, const tag_AFFINEPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  s.PutDouble("XX", r.XX);
  s.PutDouble("XY", r.XY);
  s.PutDouble("YX", r.YX);
  s.PutDouble("YY", r.YY);
  s.PutDouble("OffsetX", r.OffsetX);
  s.PutDouble("OffsetY", r.OffsetY);
  s.PutDouble("OrgX", r.OrgX);
  s.PutDouble("OrgY", r.OrgY);
  s.PutDouble("ValueX", r.ValueX);
  s.PutDouble("ValueY", r.ValueY);
  s.PutDouble("AutoSize", r.AutoSize);
  s.PutDouble("Interpolation", r.Interpolation);
  return 0;
}

// ---- AnalyLoc, AnalyCol: one key per selection bit ----
namespace {
struct SelectKey {
  const char* key;
  int bit;
};
constexpr SelectKey kLocKeys[] = {{"HorNum", 0}, {"VerNum", 1}, {"HorColor", 2}, {"VerColor", 3}};
constexpr SelectKey kColKeys[] = {{"Area", 0},       {"Region", 1},     {"Feret", 2},      {"GravityInt", 3},
                                  {"Gravity", 4},    {"OutLen4", 5},    {"OutLen8", 6},    {"Moment1Org", 7},
                                  {"Moment2Org", 8}, {"GMoment2", 10},  {"PAngleOrg", 9},  {"GPAngle", 11}};

template <size_t N>
void readBits(const Section& s, const SelectKey (&keys)[N], uint32_t& select) {
  for (const auto& k : keys) {
    const uint32_t mask = 1u << k.bit;
    select = (s.Int(k.key, 1) & 1) ? (select | mask) : (select & ~mask);
  }
}

template <size_t N>
void writeBits(const Section& s, const SelectKey (&keys)[N], uint32_t select) {
  for (const auto& k : keys) s.PutInt(k.key, (select >> k.bit) & 1u ? 1 : 0);
}
}  // namespace

int clsMovraPrm::ReadAnalyLocSection(const char* section, tag_OPTCOMMON& block, tag_ANALYLOCPRM& r) {
  ReadPostProc(block, section, IniPath);
  Section s(IniPath, section);
  readBits(s, kLocKeys, r.Select);
  r.Left = s.Int("Left", 0);
  r.Top = s.Int("Top", 0);
  r.Width = s.Int("Width", 640);
  r.Height = s.Int("Height", 480);
  return 0;
}

int clsMovraPrm::WriteAnalyLocSection(const char* section, const tag_OPTCOMMON& block, const tag_ANALYLOCPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  writeBits(s, kLocKeys, r.Select);
  s.PutInt("Left", r.Left);
  s.PutInt("Top", r.Top);
  s.PutInt("Width", r.Width);
  s.PutInt("Height", r.Height);
  return 0;
}

int clsMovraPrm::ReadAnalyColSection(const char* section, tag_OPTCOMMON& block, tag_ANALYCOLPRM& r) {
  ReadPostProc(block, section, IniPath);
  readBits(Section(IniPath, section), kColKeys, r.Select);
  return 0;
}

int clsMovraPrm::WriteAnalyColSection(const char* section, const tag_OPTCOMMON& block, const tag_ANALYCOLPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  writeBits(Section(IniPath, section), kColKeys, r.Select);
  return 0;
}
