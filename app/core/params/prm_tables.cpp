// Depth kinds, their defaults, and what each FuncId has in the store.
#include "prm_tables.h"

#include <cstring>

#include "mvparams/depthdefaults.h"

namespace mvparams {

// Indexed by DepthKind: gray, RGB and CMYK, each as 8To8, 8To16, 16To8 and 16To16. The fields give
// the section, the channel count, the input and output bits per channel, and the name appended to
// the data folder.
const DepthKindInfo kDepthKinds[DepthKindCount] = {
    {"DepthGray8To8", 1, 8, 8, "/Gray-8To8"},       {"DepthGray8To16", 1, 8, 16, "/Gray-8To16"},
    {"DepthGray16To8", 1, 16, 8, "/Gray-16To8"},    {"DepthGray16To16", 1, 16, 16, "/Gray-16To16"},
    {"DepthRGB8To8", 3, 8, 8, "/RGB-8To8"},         {"DepthRGB8To16", 3, 8, 16, "/RGB-8To16"},
    {"DepthRGB16To8", 3, 16, 8, "/RGB-16To8"},      {"DepthRGB16To16", 3, 16, 16, "/RGB-16To16"},
    {"DepthCMYK8To8", 4, 8, 8, "/CMYK-8To8"},       {"DepthCMYK8To16", 4, 8, 16, "/CMYK-8To16"},
    {"DepthCMYK16To8", 4, 16, 8, "/CMYK-16To8"},    {"DepthCMYK16To16", 4, 16, 16, "/CMYK-16To16"},
};

// The first three tables take 16 bits per channel down to 8; UCR, BG and IBG have one channel and
// go from 8 bits to 8.
const DepthKindInfo kDisplayKinds[DisplayKindCount] = {
    {"DepthDispGray", 1, 16, 8, "/Disp-16To8"}, {"DepthDispRGB", 3, 16, 8, "/Disp-48To24"},
    {"DepthDispCMYK", 4, 16, 8, "/Disp-64To32"}, {"DepthDispUCR", 1, 8, 8, "/Disp-UCR"},
    {"DepthDispBG", 1, 8, 8, "/Disp-BG"},        {"DepthDispIBG", 1, 8, 8, "/Disp-IBG"},
};

void SetDepthDefaults(tag_DEPTHPRM& r, const DepthKindInfo& info, const std::string& dataDir) {
  void* tables[4];
  std::memcpy(tables, r.Lut, sizeof tables);  // tables already held stay with the record
  // Value-initialising the record clears everything else, the pointers included, which is why
  // exactly four pointers were copied out first.
  r = tag_DEPTHPRM{};
  std::memcpy(r.Lut, tables, sizeof tables);
  // Packs the total output bits into the high byte and the total input bits into the low one, e.g.
  // RGB 8To16 gives (48 << 8) | 24 = 12312.
  r.Code = static_cast<int16_t>(((info.outBits * info.channels) << 8) | (info.inBits * info.channels));
  r.Channels = info.channels;
  r.InBits = info.inBits;
  r.OutBits = info.outBits;
  // The number of entries by input depth times the bytes per output entry: Gray16To8 gives 65536 ×
  // 1, and RGB8To16 gives 256 × 2 = 512.
  r.LutBytes = (info.inBits == 16 ? 65536 : 256) * (info.outBits / 8);
  // Every channel starts with the same rules, and the editor starts from channel 0's first rule.
  for (auto& channel : r.Lines) channel = FnDefaultLineRules(info.inBits, info.outBits);
  r.Editor = r.Lines[0].Rule[0];
  for (auto& selectors : r.BitSelect) FnDefaultBitSelect(info.inBits, info.outBits, selectors);
  r.LUT_Gain = FnDefaultLutGain(info.inBits, info.outBits);
  // baseName begins with a slash, so it is joined to dataDir without adding one.
  r.LUT_Name = dataDir + info.baseName;
}

tag_OPTCOMMON DefaultCommon(int funcId) {
  tag_OPTCOMMON c{};
  // Half size 1 gives a 3-by-3 window through WindowOf's 2n + 1.
  c.WinSize = 1;
  c.MaxWinSize = 3;
  // The value is 1 for FuncIds 30..34, the Affine entries of kFuncs, and for user functions, and 0
  // otherwise: e.g. 32 gives 1 and 16 gives 0.
  c.BorderMethod = (funcId >= 30 && funcId <= 34) || funcId >= kFirstUserFuncId ? 1 : 0;
  c.AutoPreView = 1;
  c.PostProc.Gain = 1.0;
  c.PostProc.ClipMax = 255.0;
  return c;
}

}  // namespace mvparams

// Also null for the -1 that DepthKindOf returns for an image type it cannot convert.
const char* DepthSectionName(int kind) {
  return kind >= 0 && kind < DepthKindCount ? mvparams::kDepthKinds[kind].section : nullptr;
}

const char* DisplaySectionName(int kind) {
  return kind >= 0 && kind < DisplayKindCount ? mvparams::kDisplayKinds[kind].section : nullptr;
}

namespace {
// One kFuncs entry per built-in FuncId, indexed by FuncId; entries 15 and 20..22 have a record
// kind but no section.
struct FuncInfo {
  PrmRecordKind kind;
  const char* section;  // null: a block without a section
};

// FuncId 0..38; 3 to 5 are resolved through the image type.
constexpr FuncInfo kFuncs[kFirstUserFuncId] = {
    {PrmRecordKind::None, nullptr},          {PrmRecordKind::None, nullptr},
    {PrmRecordKind::None, nullptr},          {PrmRecordKind::Depth, nullptr},
    {PrmRecordKind::Depth, nullptr},         {PrmRecordKind::Depth, nullptr},
    {PrmRecordKind::None, nullptr},          {PrmRecordKind::None, nullptr},
    {PrmRecordKind::ChMixer, "ChMixer"},     {PrmRecordKind::Mono, "Mono"},
    {PrmRecordKind::None, nullptr},          {PrmRecordKind::Ave, "Ave"},
    {PrmRecordKind::Rank, "Min"},            {PrmRecordKind::Rank, "Max"},
    {PrmRecordKind::Rank, "Median"},         {PrmRecordKind::Rank, nullptr},
    {PrmRecordKind::Edge, "Robarts"},        {PrmRecordKind::Edge, "Prewitt"},
    {PrmRecordKind::Edge, "Sobel"},          {PrmRecordKind::Edge, "Laplacian"},
    {PrmRecordKind::Edge, nullptr},          {PrmRecordKind::Edge, nullptr},
    {PrmRecordKind::Edge, nullptr},          {PrmRecordKind::Morph, "Shrink"},
    {PrmRecordKind::Morph, "Expand"},        {PrmRecordKind::Morph, "Trim"},
    {PrmRecordKind::Morph, "Morph"},         {PrmRecordKind::Custom, "Custom"},
    {PrmRecordKind::ReCanvas, "ReCanvas"},   {PrmRecordKind::DeInterlace, "DeInterlace"},
    {PrmRecordKind::Affine, "ReSize"},       {PrmRecordKind::Affine, "Rotate"},
    {PrmRecordKind::Affine, "HSkew"},        {PrmRecordKind::Affine, "VSkew"},
    {PrmRecordKind::Affine, "Affine"},       {PrmRecordKind::None, nullptr},
    {PrmRecordKind::None, nullptr},          {PrmRecordKind::AnalyLoc, "AnalyLoc"},
    {PrmRecordKind::AnalyCol, "AnalyCol"},
};
}  // namespace

// imageType is the bits per pixel over all channels. Function 3 maps 8-bit types to their 16-bit
// kind, 4 does the reverse, and 5 keeps the depth, e.g. (4, 48) gives DepthRGB16To8 and (3, 16)
// gives -1.
int clsMovraPrm::DepthKindOf(int funcId, int imageType) {
  switch (funcId) {
    case 3:  // to 16 bits
      return imageType == 8 ? DepthGray8To16 : imageType == 24 ? DepthRGB8To16 : imageType == 32 ? DepthCMYK8To16 : -1;
    case 4:  // to 8 bits
      return imageType == 16 ? DepthGray16To8 : imageType == 48 ? DepthRGB16To8 : imageType == 64 ? DepthCMYK16To8 : -1;
    case 5:  // tone correction
      switch (imageType) {
        case 8: return DepthGray8To8;
        case 24: return DepthRGB8To8;
        case 32: return DepthCMYK8To8;
        case 16: return DepthGray16To16;
        case 48: return DepthRGB16To16;
        case 64: return DepthCMYK16To16;
        default: return -1;
      }
    // Any other FuncId is not a depth conversion and gives -1.
    default: return -1;
  }
}

PrmRecordKind clsMovraPrm::RecordKindOf(int funcId, int imageType) {
  // User FuncIds lie outside kFuncs and so report None.
  if (funcId < 0 || funcId >= kFirstUserFuncId) return PrmRecordKind::None;
  // A depth FuncId with an image type it cannot convert, e.g. (5, 1), has no record.
  if (kFuncs[funcId].kind == PrmRecordKind::Depth && DepthKindOf(funcId, imageType) < 0) return PrmRecordKind::None;
  return kFuncs[funcId].kind;
}

const char* clsMovraPrm::SectionOf(int funcId, int imageType) {
  if (funcId < 0 || funcId >= kFirstUserFuncId) return nullptr;
  // Depth FuncIds take the section of the kind that the image type picks, or null if there is
  // none.
  if (kFuncs[funcId].kind == PrmRecordKind::Depth) return DepthSectionName(DepthKindOf(funcId, imageType));
  return kFuncs[funcId].section;
}

tag_OPTCOMMON* clsMovraPrm::Common(int funcId, int imageType) {
  if (funcId >= kFirstUserFuncId && funcId <= kLastFuncId) {
    int n = funcId - kFirstUserFuncId;
    // User blocks sit in rows of eight, e.g. n = 10 gives UserCommon[1][2].
    return &UserCommon[n / 8][n % 8];
  }
  switch (RecordKindOf(funcId, imageType)) {
    case PrmRecordKind::None: return nullptr;
    // Depth blocks are kept per depth kind rather than per FuncId; the other kinds are indexed by
    // FuncId.
    case PrmRecordKind::Depth: return &DepthCommon[DepthKindOf(funcId, imageType)];
    default: return &FuncCommon[funcId];
  }
}

// The pointer is untyped: the caller casts it by RecordKindOf for the same pair. Each array is
// indexed from its first FuncId, so Rank 12..15, Edge 16..22, Morph 23..26 and Affine 30..34 each
// map from 0 upward.
void* clsMovraPrm::Record(int funcId, int imageType) {
  switch (RecordKindOf(funcId, imageType)) {
    case PrmRecordKind::None: return nullptr;
    case PrmRecordKind::Depth: return &Depth[DepthKindOf(funcId, imageType)];
    case PrmRecordKind::ChMixer: return &ChMixer;
    case PrmRecordKind::Mono: return &Mono;
    case PrmRecordKind::Ave: return &Ave;
    case PrmRecordKind::Rank: return &Rank[funcId - 12];
    case PrmRecordKind::Edge: return &Edge[funcId - 16];
    case PrmRecordKind::Morph: return &Morph[funcId - 23];
    case PrmRecordKind::Custom: return &Custom;
    case PrmRecordKind::ReCanvas: return &ReCanvas;
    case PrmRecordKind::DeInterlace: return &DeInterlace;
    case PrmRecordKind::Affine: return &Affine[funcId - 30];
    case PrmRecordKind::AnalyLoc: return &AnalyLoc;
    case PrmRecordKind::AnalyCol: return &AnalyCol;
  }
  // Reached only for a kind value outside the listed cases.
  return nullptr;
}
