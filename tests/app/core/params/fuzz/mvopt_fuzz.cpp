// libFuzzer entry for the parameter INI data/mvopt.ini: the store reads every
// section as at start-up, each record's tables are built from what it read
// as a run and the display build make them, and what was read survives being
// written and read again.
#include "params_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string program = paramsfuzz::ProgramPath();
  std::string written;
  {
    clsMovraPrm store(program);
    paramsfuzz::PutIni(store, std::string(reinterpret_cast<const char*>(data), size));
    paramsfuzz::Start(store);
    paramsfuzz::BuildAllTables(store);
    written = paramsfuzz::WrittenIni(store);
  }
  clsMovraPrm again(program);
  paramsfuzz::Start(again);
  mvfuzz::Require(paramsfuzz::WrittenIni(again) == written);
  return 0;
}
