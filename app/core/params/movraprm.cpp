// The store's life: paths, defaults, and the tables of its depth and display records.
#include "mvparams/movraprm.h"

#include <filesystem>

#include "mvparams/lutset.h"
#include "prm_tables.h"

clsMovraPrm::clsMovraPrm(const std::string& programPath) {
  // A whole path: the INI keeps names inside the data folder relative to it.
  std::error_code ignored;
  // On failure absolute() yields an empty path, and the path as given is used instead.
  std::filesystem::path program = std::filesystem::absolute(programPath, ignored);
  if (program.empty()) program = programPath;
  ProgramDir = program.parent_path().string();
  DataDir = ProgramDir + "/data";
  IniPath = DataDir + "/mvopt.ini";
  // Without the folder the store goes on; its files then fail.
  std::filesystem::create_directory(DataDir, ignored);
  // The defaults create table and kernel files inside DataDir, so the paths must be set before
  // this call.
  SetDefaults();
}

// FnFreeLutSet skips null slots, so this is harmless for records whose tables were never
// allocated.
clsMovraPrm::~clsMovraPrm() {
  FreeDepthLuts();
  FreeDisplayLuts();
}

void clsMovraPrm::SetDefaults() {
  using namespace mvparams;
  for (int k = 0; k < DepthKindCount; ++k) {
    DepthCommon[k] = DefaultCommon(5);
    SetDepthDefaults(Depth[k], kDepthKinds[k], DataDir);
  }
  for (int k = 0; k < DisplayKindCount; ++k) {
    DispCommon[k] = DefaultCommon(5);
    SetDepthDefaults(Disp[k], kDisplayKinds[k], DataDir);
  }
  for (int id = 0; id < kFirstUserFuncId; ++id) FuncCommon[id] = DefaultCommon(id);
  // Each of the 4 user sets holds 8 functions numbered on from kFirstUserFuncId; for example, set
  // 1, slot 2 gets kFirstUserFuncId + 10.
  for (int s = 0; s < 4; ++s)
    for (int j = 0; j < 8; ++j) UserCommon[s][j] = DefaultCommon(kFirstUserFuncId + 8 * s + j);

  ChMixer = tag_CHMIXPRM{};
  // An identity mix: each channel takes only itself, with weight 1.
  for (int k = 0; k < 4; ++k) ChMixer.Mix[k][k] = 1.0;
  Mono = {0, 127, 128};
  Ave = {0, 0, 1.0};
  Rank[0] = {0, 1, 2};  // minimum
  Rank[1] = {1, 1, 2};  // maximum
  Rank[2] = {0, 5, 1};  // median
  Rank[3] = {0, 1, 2};
  Edge[0] = {0, 0, 0};
  Edge[1] = {1, 0, 0};
  Edge[2] = {2, 0, 0};
  Edge[3] = {3, 0, 1};
  // Edge records 4 to 6 share one form, with their own index as the first field.
  for (int t = 4; t < 7; ++t) Edge[t] = {t, 0, 2};
  Morph[0] = {0, 0, 0, 255};
  Morph[1] = {1, 1, 0, 255};
  Morph[2] = {2, 0, 1, 255};
  Morph[3] = {3, 0, 0, 255};
  Custom = tag_CUSTOMPRM{};
  SetDefaultKernel(Custom);
  Custom.Name = DataDir + "/customopr.dat";
  ReCanvas = {640, 480, 640, 480, 0, 0, 0};
  DeInterlace = {0, 0};
  for (int k = 0; k < 5; ++k) {
    Affine[k] = tag_AFFINEPRM{};
    Affine[k].XX = Affine[k].YY = 1.0;
    Affine[k].AutoSize = 1;
  }
  Affine[0].ValueX = Affine[0].ValueY = 1.0;  // resize: the scale factors
  AnalyLoc = tag_ANALYLOCPRM{};
  AnalyLoc.Select = 0xF;
  AnalyLoc.Width = 640;
  AnalyLoc.Height = 480;
  AnalyCol = tag_ANALYCOLPRM{};
  AnalyCol.Select = 0xFFF;

  // Default files: 8 -> 8, 8 -> 16, 16 -> 8, 16 -> 16, each Gray, RGB, CMYK; then the displays.
  for (int conversion = 0; conversion < 4; ++conversion)
    for (int colour = 0; colour < 3; ++colour) CreateLutFiles(Depth[colour * 4 + conversion]);
  // Display records get their default files after every depth record.
  for (auto& record : Disp) CreateLutFiles(record);
  // The kernel file is written only when it is missing or shorter than kKernelFileBytes.
  CheckCustomFile(Custom);
}

namespace {
// All or nothing: when one record fails, every record of the array loses its tables, including
// those allocated before it, and -201 is returned.
template <size_t N>
int allocAll(tag_DEPTHPRM (&records)[N]) {
  for (auto& r : records) {
    if (FnAllocLutSet(r.Channels, r.LutBytes, r.Lut) != 0) {
      for (auto& f : records) FnFreeLutSet(f.Lut);
      return -201;
    }
  }
  return 0;
}
}  // namespace

// Tables are only allocated here; ReadLutFiles leaves a record untouched while its first table is
// null, so allocation must come before reading.
int clsMovraPrm::AllocDepthLuts() { return allocAll(Depth); }
int clsMovraPrm::AllocDisplayLuts() { return allocAll(Disp); }

void clsMovraPrm::FreeDepthLuts() {
  for (auto& r : Depth) FnFreeLutSet(r.Lut);
}

void clsMovraPrm::FreeDisplayLuts() {
  for (auto& r : Disp) FnFreeLutSet(r.Lut);
}
