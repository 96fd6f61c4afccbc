// The functions' sections in the plug-in's INI. The keys, in the order they
// are read and written: FileName, Type, the common block's four integers,
// then its post-processing record under "Post." (ClipMin before ClipMax).
#include <algorithm>

#include "mvplatform/ini.h"
#include "settings.h"

namespace arith {
namespace {

// A key and the field of the record it holds.
template <typename Record, typename Value>
struct Key {
  const char* key;
  Value Record::*field;
};

constexpr Key<tag_OPTCOMMON, int32_t> kCommonInts[] = {
    {"WinSize", &tag_OPTCOMMON::WinSize},
    {"BorderMethod", &tag_OPTCOMMON::BorderMethod},
    {"AutoPreView", &tag_OPTCOMMON::AutoPreView},
    {"SkipNextDlg", &tag_OPTCOMMON::SkipNextDlg},
};
constexpr Key<tag_POSTPROC, int32_t> kPostInts[] = {
    {"Post.DoABSPrep", &tag_POSTPROC::DoABSPrep}, {"Post.DoABSPost", &tag_POSTPROC::DoABSPost},
    {"Post.DoLinear", &tag_POSTPROC::DoLinear},   {"Post.DoClip", &tag_POSTPROC::DoClip},
    {"Post.DoNormal", &tag_POSTPROC::DoNormal},
};
constexpr Key<tag_POSTPROC, double> kPostDoubles[] = {
    {"Post.Gain", &tag_POSTPROC::Gain},
    {"Post.Offset", &tag_POSTPROC::Offset},
    {"Post.ClipMin", &tag_POSTPROC::ClipMin},
    {"Post.ClipMax", &tag_POSTPROC::ClipMax},
};

}  // namespace

void ReadSettings(const std::string& iniPath, const char* section, ArithmeticSettings* settings, tag_OPTCOMMON* block) {
  const char* ini = iniPath.c_str();
  settings->FileName = IniGetString(ini, section, "FileName", "");
  // The code picks a radio item and an operation: never one outside the list.
  settings->Type = std::clamp(IniGetInt(ini, section, "Type", 0), 0, kLastType);
  for (const auto& k : kCommonInts) block->*k.field = IniGetInt(ini, section, k.key, block->*k.field);
  tag_POSTPROC& post = block->PostProc;
  for (const auto& k : kPostInts) post.*k.field = IniGetInt(ini, section, k.key, post.*k.field);
  for (const auto& k : kPostDoubles) post.*k.field = IniGetDouble(ini, section, k.key, post.*k.field);
}

void WriteSettings(const std::string& iniPath, const char* section, const ArithmeticSettings& settings,
                   const tag_OPTCOMMON& block) {
  const char* ini = iniPath.c_str();
  IniWriteString(ini, section, "FileName", settings.FileName.c_str());
  IniWriteInt(ini, section, "Type", settings.Type);
  for (const auto& k : kCommonInts) IniWriteInt(ini, section, k.key, block.*k.field);
  const tag_POSTPROC& post = block.PostProc;
  for (const auto& k : kPostInts) IniWriteInt(ini, section, k.key, post.*k.field);
  for (const auto& k : kPostDoubles) IniWriteDouble(ini, section, k.key, post.*k.field);
  IniFlush(ini);
}

}  // namespace arith
