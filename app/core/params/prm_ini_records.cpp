// The sections of the functions with records of their own: the common keys,
// then the record's keys in the file's order. Enumerations are clamped to
// their domains as they are read.
#include "mvparams/movraprm.h"
#include "prm_ini.h"

namespace {
using namespace mvparams;

// Each table lists a record's keys in the order they are read and written. The number after the
// member is the key's default, and a trailing pair bounds an enumeration, so Type here reads into
// 0..5.
constexpr Field<tag_MONOPRM> kMonoKeys[] = {
    IntKey("Lo", &tag_MONOPRM::Lo, 127), IntKey("Hi", &tag_MONOPRM::Hi, 128),
    IntKey("Type", &tag_MONOPRM::Type, 0, 0, 5)};
constexpr Field<tag_AVEPRM> kAveKeys[] = {
    IntKey("Type", &tag_AVEPRM::Type, 0, 0, 1), DoubleKey("Sigma", &tag_AVEPRM::Sigma, 1.0)};
// The Current variants take no default number; where a pair follows, it bounds the value, e.g.
// Proc to 0..2, while Rank has no bounds.
constexpr Field<tag_RANKPRM> kRankKeys[] = {
    CurrentIntKey("Type", &tag_RANKPRM::Type, 0, 1), CurrentIntKey("Rank", &tag_RANKPRM::Rank),
    CurrentIntKey("Proc", &tag_RANKPRM::Proc, 0, 2)};
constexpr Field<tag_EDGEPRM> kEdgeKeys[] = {
    CurrentIntKey("Type", &tag_EDGEPRM::Type, 0, 6), CurrentIntKey("Combine", &tag_EDGEPRM::Combine, 0, 1),
    CurrentIntKey("Proc", &tag_EDGEPRM::Proc, 0, 2)};
constexpr Field<tag_MORPHPRM> kMorphKeys[] = {
    CurrentIntKey("Type", &tag_MORPHPRM::Type, 0, 3), CurrentIntKey("Expand", &tag_MORPHPRM::Expand, 0, 1),
    CurrentIntKey("And", &tag_MORPHPRM::And, 0, 1),
    CurrentIntKey("Neighbor", &tag_MORPHPRM::Neighbor)};  // a mask; bits above 7 mean nothing
constexpr Field<tag_CUSTOMPRM> kCustomKeys[] = {
    IntKey("AutoCorrect", &tag_CUSTOMPRM::AutoCorrect, 0, 0, 2),
    DoubleKey("FillValue", &tag_CUSTOMPRM::FillValue, 0.0)};
// Width and Height default to the same 640 by 480 as NewWidth and NewHeight; BkLevel is bounded to
// 0..2.
constexpr Field<tag_RECANVASPRM> kReCanvasKeys[] = {
    IntKey("Width", &tag_RECANVASPRM::Width, 640),         IntKey("Height", &tag_RECANVASPRM::Height, 480),
    IntKey("NewWidth", &tag_RECANVASPRM::NewWidth, 640),   IntKey("NewHeight", &tag_RECANVASPRM::NewHeight, 480),
    IntKey("OrgX", &tag_RECANVASPRM::OrgX, 0),             IntKey("OrgY", &tag_RECANVASPRM::OrgY, 0),
    IntKey("BkLevel", &tag_RECANVASPRM::BkLevel, 0, 0, 2)};
constexpr Field<tag_DEINTERPRM> kDeInterlaceKeys[] = {
    FlagKey("Even", &tag_DEINTERPRM::Even, 0), IntKey("Method", &tag_DEINTERPRM::Method, 0, 0, 1)};
// The defaults form the identity matrix with no offset or origin; ValueX and ValueY use the
// Current variant, and Interpolation is bounded to 0..1.
constexpr Field<tag_AFFINEPRM> kAffineKeys[] = {
    DoubleKey("XX", &tag_AFFINEPRM::XX, 1.0),           DoubleKey("XY", &tag_AFFINEPRM::XY, 0.0),
    DoubleKey("YX", &tag_AFFINEPRM::YX, 0.0),           DoubleKey("YY", &tag_AFFINEPRM::YY, 1.0),
    DoubleKey("OffsetX", &tag_AFFINEPRM::OffsetX, 0.0), DoubleKey("OffsetY", &tag_AFFINEPRM::OffsetY, 0.0),
    DoubleKey("OrgX", &tag_AFFINEPRM::OrgX, 0.0),       DoubleKey("OrgY", &tag_AFFINEPRM::OrgY, 0.0),
    CurrentDoubleKey("ValueX", &tag_AFFINEPRM::ValueX), CurrentDoubleKey("ValueY", &tag_AFFINEPRM::ValueY),
    IntKey("AutoSize", &tag_AFFINEPRM::AutoSize, 1),    IntKey("Interpolation", &tag_AFFINEPRM::Interpolation, 0, 0, 1)};
constexpr Field<tag_ANALYLOCPRM> kAnalyLocKeys[] = {
    IntKey("Left", &tag_ANALYLOCPRM::Left, 0), IntKey("Top", &tag_ANALYLOCPRM::Top, 0),
    IntKey("Width", &tag_ANALYLOCPRM::Width, 640), IntKey("Height", &tag_ANALYLOCPRM::Height, 480)};

// Selection words: one key per bit, "0" or "1"; a key replaces only its own bit.
struct SelectKey {
  const char* key;
  // Bit index in the record's Select word; it is the shift count of a 32-bit mask, so it must stay
  // below 32.
  int bit;
};
constexpr SelectKey kLocBits[] = {{"HorNum", 0}, {"VerNum", 1}, {"HorColor", 2}, {"VerColor", 3}};
// The keys follow the file's order, not the bit order: GMoment2 is bit 10 and PAngleOrg bit 9.
// Bits 0..11 each appear once.
constexpr SelectKey kColBits[] = {{"Area", 0},       {"Region", 1},    {"Feret", 2},     {"GravityInt", 3},
                                  {"Gravity", 4},    {"OutLen4", 5},   {"OutLen8", 6},   {"Moment1Org", 7},
                                  {"Moment2Org", 8}, {"GMoment2", 10}, {"PAngleOrg", 9}, {"GPAngle", 11}};

// A missing key reads as 1, so its bit ends set. Only the value's low bit counts, e.g. 2 clears
// the bit and 3 sets it. Bits with no key in the table keep their earlier value.
template <size_t N>
void readBits(const Section& s, const SelectKey (&keys)[N], uint32_t& select) {
  for (const auto& k : keys) {
    const uint32_t mask = 1u << k.bit;
    select = (s.Int(k.key, 1) & 1) ? (select | mask) : (select & ~mask);
  }
}

// Writes each listed bit as 0 or 1; bits outside the table are not stored, and on reading they
// keep the record's earlier value.
template <size_t N>
void writeBits(const Section& s, const SelectKey (&keys)[N], uint32_t select) {
  for (const auto& k : keys) s.PutInt(k.key, (select >> k.bit) & 1u ? 1 : 0);
}

// Key of one mixer cell: ChannelPrefix of the row followed by the column's name. The column must
// be 0..4, since the array has five entries.
std::string mixKey(int row, int column) {
  static const char* const columns[5] = {"RC", "GM", "BY", "K", "Offset"};
  return std::string(ChannelPrefix(row)) + columns[column];
}
}  // namespace

// Sections made of their record's keys alone.
#define MV_PLAIN_SECTION(Name, Record, Keys)                                                          \
  int clsMovraPrm::Read##Name##Section(const char* section, tag_OPTCOMMON& block, Record& r) {       \
    ReadPostProc(block, section, IniPath);                                                            \
    ReadFields(Section(IniPath, section), r, Keys);                                                   \
    return 0;                                                                                         \
  }                                                                                                   \
  int clsMovraPrm::Write##Name##Section(const char* section, const tag_OPTCOMMON& block, const Record& r) { \
    if (block.Used == 0) return 997;                                                                  \
    WritePostProc(block, section, IniPath);                                                           \
    WriteFields(Section(IniPath, section), r, Keys);                                                  \
    return 0;                                                                                         \
  }
// Each expansion yields a Read that fills the common block first and then the record's keys,
// always returning 0. It also yields a Write that returns 997 without touching the file when
// block.Used is 0.
MV_PLAIN_SECTION(Mono, tag_MONOPRM, kMonoKeys)
MV_PLAIN_SECTION(Ave, tag_AVEPRM, kAveKeys)
MV_PLAIN_SECTION(Rank, tag_RANKPRM, kRankKeys)
MV_PLAIN_SECTION(Edge, tag_EDGEPRM, kEdgeKeys)
MV_PLAIN_SECTION(Morph, tag_MORPHPRM, kMorphKeys)
MV_PLAIN_SECTION(ReCanvas, tag_RECANVASPRM, kReCanvasKeys)
MV_PLAIN_SECTION(DeInterlace, tag_DEINTERPRM, kDeInterlaceKeys)
#undef MV_PLAIN_SECTION

int clsMovraPrm::ReadChMixerSection(const char* section, tag_OPTCOMMON& block, tag_CHMIXPRM& r) {
  ReadPostProc(block, section, IniPath);
  Section s(IniPath, section);
  // The defaults form an identity on the four channel columns: Mix[r][c] is 1.0 when r equals c,
  // and the Offset column (c = 4) always defaults to 0.0.
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 5; ++column) r.Mix[row][column] = s.Double(mixKey(row, column), row == column ? 1.0 : 0.0);
  // 1, 3 or 4 output channels; anything else is left for the dialog to set.
  r.ChNumOut = s.Int("ChNumOut", 0);
  // A stored 2, a negative value or a missing key all end as 0.
  if (r.ChNumOut != 1 && r.ChNumOut != 3 && r.ChNumOut != 4) r.ChNumOut = 0;
  return 0;
}

int clsMovraPrm::WriteChMixerSection(const char* section, const tag_OPTCOMMON& block, const tag_CHMIXPRM& r) {
  // An unused block writes nothing: no common keys, none of the 20 mix cells and no ChNumOut.
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 5; ++column) s.PutDouble(mixKey(row, column), r.Mix[row][column]);
  // ChNumOut is written as held, without the check the read applies.
  s.PutInt("ChNumOut", r.ChNumOut);
  return 0;
}

int clsMovraPrm::ReadCustomSection(const char* section, tag_OPTCOMMON& block, tag_CUSTOMPRM& r) {
  ReadPostProc(block, section, IniPath);
  Section s(IniPath, section);
  ReadFields(s, r, kCustomKeys);
  // The current name in its stored form is the default, so a missing key keeps it. ResolvedName
  // then joins a relative name to DataDir and probes no suffix.
  r.Name = ResolvedName(s.Text("Name", StoredName(r.Name)), "");
  // The keys above are already applied when ReadCustomFile runs, so its result is the only failure
  // this read can report.
  return ReadCustomFile(r);
}

int clsMovraPrm::WriteCustomSection(const char* section, const tag_OPTCOMMON& block, const tag_CUSTOMPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  WriteFields(s, r, kCustomKeys);
  // StoredName turns a name inside DataDir back into a relative one, which ResolvedName joins to
  // DataDir again on the next read.
  s.PutText("Name", StoredName(r.Name));
  return WriteCustomFile(r);
}

int clsMovraPrm::ReadAffineSection(const char* section, tag_OPTCOMMON& block, tag_AFFINEPRM& r) {
  ReadPostProc(block, section, IniPath);
  // The geometric functions use 1..3 as their blank value.
  if (block.BorderMethod == 0 || block.BorderMethod > 3) block.BorderMethod = 1;
  ReadFields(Section(IniPath, section), r, kAffineKeys);
  return 0;
}

int clsMovraPrm::WriteAffineSection(const char* section, const tag_OPTCOMMON& block, const tag_AFFINEPRM& r) {
  // BorderMethod is written as held; the 1..3 adjustment happens only when reading.
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  WriteFields(Section(IniPath, section), r, kAffineKeys);
  return 0;
}

int clsMovraPrm::ReadAnalyLocSection(const char* section, tag_OPTCOMMON& block, tag_ANALYLOCPRM& r) {
  ReadPostProc(block, section, IniPath);
  Section s(IniPath, section);
  // The selection keys are read before the area keys; only bits 0..3 of Select change.
  readBits(s, kLocBits, r.Select);
  ReadFields(s, r, kAnalyLocKeys);
  return 0;
}

int clsMovraPrm::WriteAnalyLocSection(const char* section, const tag_OPTCOMMON& block, const tag_ANALYLOCPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  Section s(IniPath, section);
  writeBits(s, kLocBits, r.Select);
  WriteFields(s, r, kAnalyLocKeys);
  return 0;
}

int clsMovraPrm::ReadAnalyColSection(const char* section, tag_OPTCOMMON& block, tag_ANALYCOLPRM& r) {
  ReadPostProc(block, section, IniPath);
  // This record has selection keys only: bits 0..11 change, and higher bits keep their value.
  readBits(Section(IniPath, section), kColBits, r.Select);
  return 0;
}

int clsMovraPrm::WriteAnalyColSection(const char* section, const tag_OPTCOMMON& block, const tag_ANALYCOLPRM& r) {
  if (block.Used == 0) return 997;
  WritePostProc(block, section, IniPath);
  writeBits(Section(IniPath, section), kColBits, r.Select);
  return 0;
}
