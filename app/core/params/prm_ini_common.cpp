// The common keys that open every section.
#include "mvparams/movraprm.h"
#include "prm_ini.h"

namespace {
using namespace mvparams;

// Read defaults are constants, not the block's current values.
constexpr Field<tag_OPTCOMMON> kBlockKeys[] = {
    IntKey("WinSize", &tag_OPTCOMMON::WinSize, 1, 0, kMaxWinSize),  // the kernel room is 51 x 51
    IntKey("BorderMethod", &tag_OPTCOMMON::BorderMethod, 0, 0, 4),
    IntKey("AutoPreView", &tag_OPTCOMMON::AutoPreView, 1),
    IntKey("SkipNextDlg", &tag_OPTCOMMON::SkipNextDlg, 0),
};
// Post-processing keys, read with constant defaults; the integers have no range, and ClipMax
// defaults to 255.
constexpr Field<tag_POSTPROC> kPostKeys[] = {
    IntKey("DoABSPrep", &tag_POSTPROC::DoABSPrep, 0), IntKey("DoABSPost", &tag_POSTPROC::DoABSPost, 0),
    IntKey("DoLinear", &tag_POSTPROC::DoLinear, 0),   IntKey("DoClip", &tag_POSTPROC::DoClip, 0),
    IntKey("DoNormal", &tag_POSTPROC::DoNormal, 0),   DoubleKey("Gain", &tag_POSTPROC::Gain, 1.0),
    DoubleKey("Offset", &tag_POSTPROC::Offset, 0.0),  DoubleKey("ClipMin", &tag_POSTPROC::ClipMin, 0.0),
    DoubleKey("ClipMax", &tag_POSTPROC::ClipMax, 255.0),
};
}  // namespace

// The block keys come before the post-processing keys, all in one section; WinSize is clamped to
// 0..kMaxWinSize and BorderMethod to 0..4, and 0 is always returned.
int clsMovraPrm::ReadPostProc(tag_OPTCOMMON& block, const char* section, const std::string& iniPath) {
  Section s(iniPath, section);
  ReadFields(s, block, kBlockKeys);
  ReadFields(s, block.PostProc, kPostKeys);
  return 0;
}

// The same keys in the same order, written as the values stand, with no clamping.
int clsMovraPrm::WritePostProc(const tag_OPTCOMMON& block, const char* section, const std::string& iniPath) {
  Section s(iniPath, section);
  WriteFields(s, block, kBlockKeys);
  WriteFields(s, block.PostProc, kPostKeys);
  return 0;
}
