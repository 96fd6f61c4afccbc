// Construction and destruction of the environment: paths, action table
// defaults, setting defaults, empty table sets, the plug-ins.
#include "mvenv/env.h"

#include <cstring>
#include <filesystem>
#include <system_error>

// When the /proc/self/exe link cannot be read, Construct gets an empty path. ProgramDir is then
// empty, and DataDir, UserFuncDir and IniPath become "/data", "/UserFunc/" and ".ini".
clsEnv::clsEnv() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  Construct(ec ? std::string() : exe.string());
}

clsEnv::clsEnv(const std::string& programPath) { Construct(programPath); }

void clsEnv::Construct(const std::string& programPath) {
  for (auto& set : DispLut) set = tag_DISPLAYLUTSET{};
  // The eleven addresses are taken in DispTable's order: one for set 0, three for set 1, four for
  // set 2, then one each for sets 3, 4 and 5. They point into this object's own DispLut, which the
  // deleted copy operations keep from being shared by a copy.
  void* const* refs[11] = {&DispLut[0].Lut[0], &DispLut[1].Lut[0], &DispLut[1].Lut[1], &DispLut[1].Lut[2],
                           &DispLut[2].Lut[0], &DispLut[2].Lut[1], &DispLut[2].Lut[2], &DispLut[2].Lut[3],
                           &DispLut[3].Lut[0], &DispLut[4].Lut[0], &DispLut[5].Lut[0]};
  std::memcpy(DispTable, refs, sizeof refs);

  for (int id = 0; id < kFuncCount; ++id) {
    const bool plugIn = id >= kFirstUserFuncId;
    Actions[id].Action = nullptr;
    // Ids 6 and 39..70 start unavailable. Ids 6, 8, 28..34 and every plug-in id are marked beta.
    Actions[id].Beta = id == 6 || id == 8 || (id >= 28 && id <= 34) || plugIn;
    Actions[id].Unavailable = id == 6 || plugIn;
  }

  DspAll = Grid = Dump = Beta = Free = Cross = Zoom = 0;
  Stretch = 3;
  StretchAsRead = "COLORONCOLOR";
  CMYKToRGB = 0;

  const std::filesystem::path program(programPath);
  ProgramDir = program.parent_path().string();
  DataDir = ProgramDir + "/data";
  UserFuncDir = ProgramDir + "/UserFunc/";
  // The INI name extends the whole program path while the folders hang off its parent: "/a/prog"
  // gives "/a/prog.ini", "/a/data" and "/a/UserFunc/".
  IniPath = programPath + ".ini";

  RawDesc = tag_IMAGEDESC{};
  RawDesc.width = 640;
  RawDesc.height = 480;
  RawDesc.bitsPerSample = 8;

  // Every slot is reset first, so a slot LoadUserFuncs does not fill keeps a null Library, which
  // UserFunc treats as empty.
  for (auto& slot : UserFuncs) slot = UserFuncSlot{};
  LoadUserFuncs();
}

clsEnv::~clsEnv() {
  // All six sets are freed, built or not, and the result codes are ignored.
  for (int set = 0; set < kDisplaySets; ++set) FreeDisplayLut(set);
  FreeUserFuncs();
}
