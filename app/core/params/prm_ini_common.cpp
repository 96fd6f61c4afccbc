// The common keys that open every section.
#include "mvparams/movraprm.h"
#include "prm_ini.h"

int clsMovraPrm::ReadPostProc(tag_OPTCOMMON& block, const char* section, const std::string& iniPath) {
  mvparams::Section s(iniPath, section);
  block.WinSize = s.Clamped("WinSize", 1, 0, kMaxWinSize);  // the kernel room is 51 x 51
  block.BorderMethod = s.Clamped("BorderMethod", 0, 0, 4);
  block.AutoPreView = s.Int("AutoPreView", 1);
  block.SkipNextDlg = s.Int("SkipNextDlg", 0);
  tag_POSTPROC& p = block.PostProc;
  p.DoABSPrep = s.Int("DoABSPrep", 0);
  p.DoABSPost = s.Int("DoABSPost", 0);
  p.DoLinear = s.Int("DoLinear", 0);
  p.DoClip = s.Int("DoClip", 0);
  p.DoNormal = s.Int("DoNormal", 0);
  p.Gain = s.Double("Gain", 1.0);
  p.Offset = s.Double("Offset", 0.0);
  p.ClipMin = s.Double("ClipMin", 0.0);
  p.ClipMax = s.Double("ClipMax", 255.0);
  return 0;
}

int clsMovraPrm::WritePostProc(const tag_OPTCOMMON& block, const char* section, const std::string& iniPath) {
  mvparams::Section s(iniPath, section);
  s.PutInt("WinSize", block.WinSize);
  s.PutInt("BorderMethod", block.BorderMethod);
  s.PutInt("AutoPreView", block.AutoPreView);
  s.PutInt("SkipNextDlg", block.SkipNextDlg);
  const tag_POSTPROC& p = block.PostProc;
  s.PutInt("DoABSPrep", p.DoABSPrep);
  s.PutInt("DoABSPost", p.DoABSPost);
  s.PutInt("DoLinear", p.DoLinear);
  s.PutInt("DoClip", p.DoClip);
  s.PutInt("DoNormal", p.DoNormal);
  s.PutDouble("Gain", p.Gain);
  s.PutDouble("Offset", p.Offset);
  s.PutDouble("ClipMin", p.ClipMin);
  s.PutDouble("ClipMax", p.ClipMax);
  return 0;
}
