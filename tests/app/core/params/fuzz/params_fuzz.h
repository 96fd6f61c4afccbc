// What the parameter-store fuzz entries share: a program folder of the
// process, the store's tables built as the depth conversion and the display
// build them, and the store's INI as the store writes it.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_input.h"
#include "mvparams/lutset.h"
#include "mvparams/movraprm.h"
#include "mvplatform/fileio.h"
#include "mvplatform/ini.h"

namespace paramsfuzz {

namespace fs = std::filesystem;

// The tables a first input byte picks: the depth tables, then the display
// tables; one more stands for the custom kernel.
constexpr int kTableCount = static_cast<int>(DepthKindCount) + static_cast<int>(DisplayKindCount);

// The program's path in a folder of this process; its data folder holds the
// default table files after the first store.
inline std::string ProgramPath() {
  const fs::path dir = mvfuzz::WorkDir() / "program";
  fs::create_directories(dir);
  return (dir / "movra32").string();
}

// A new store as the main window makes it: tables allocated, then the INI
// with its table and kernel files read.
inline void Start(clsMovraPrm& store) {
  mvfuzz::Require(store.AllocDepthLuts() == 0 && store.AllocDisplayLuts() == 0);
  store.ReadAll();
  store.ReadDisplaySections();
}

// The tables a record gives a run: from its rules, its bit selectors, or its
// own tables copied.
inline void BuildTables(const tag_DEPTHPRM& record) {
  void* set[4] = {};
  switch (record.MethodSelect) {
    case 0: mvfuzz::Require(FnLutFromLines(record.Channels, record.OutBits, record.LutBytes, set, record.Lines) == 0); break;
    case 1: mvfuzz::Require(FnLutFromBits(record.Channels, record.OutBits, record.LutBytes, set, record.BitSelect) == 0); break;
    default: {
      tag_DEPTHPRM copy;
      mvfuzz::Require(FnCopyDepthPrm(&copy, &record) == 0);
      FnFreeLutSet(copy.Lut);
    }
  }
  FnFreeLutSet(set);
}

inline void BuildAllTables(const clsMovraPrm& store) {
  for (const tag_DEPTHPRM& record : store.Depth) BuildTables(record);
  for (const tag_DEPTHPRM& record : store.Disp) BuildTables(record);
}

// The INI the store writes when every section is used, alone in its file.
// The table files stay unwritten (no record is valid) and the kernel file
// goes into the work folder.
inline std::string WrittenIni(clsMovraPrm& store) {
  for (tag_OPTCOMMON& block : store.DepthCommon) block.Used = 1;
  for (tag_OPTCOMMON& block : store.DispCommon) block.Used = 1;
  for (tag_OPTCOMMON& block : store.FuncCommon) block.Used = 1;
  for (tag_DEPTHPRM& record : store.Depth) record.Valid = 0;
  for (tag_DEPTHPRM& record : store.Disp) record.Valid = 0;
  store.Custom.Name = (mvfuzz::WorkDir() / "kernel.dat").string();
  fs::remove(store.IniPath);
  IniDiscard(store.IniPath.c_str());
  store.WriteAll();
  store.WriteDisplaySections();
  mvfuzz::Require(IniFlush(store.IniPath.c_str()) == 0);
  std::ifstream in(store.IniPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void PutIni(const clsMovraPrm& store, const std::string& text) {
  std::ofstream(store.IniPath, std::ios::binary | std::ios::trunc) << text;
  IniDiscard(store.IniPath.c_str());
}

}  // namespace paramsfuzz
