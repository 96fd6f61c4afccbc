// A parameter store living in a temporary program folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "mvparams/movraprm.h"
#include "mvplatform/ini.h"
#include "reference_tools.h"

// The program path sits directly in the temporary folder, so data() names files in its "data"
// subfolder, where the store keeps mvopt.ini and its tables.
class StoreTest : public ::testing::Test {
 protected:
  std::string program() const { return dir.file("movra32"); }
  std::string data(const std::string& name) const { return dir.file("data/" + name); }
  std::unique_ptr<clsMovraPrm> NewStore() { return std::make_unique<clsMovraPrm>(program()); }
  // Creates the data folder so a store's first start finds this INI, then discards the INI state
  // for that path, as PutIni does after writing.
  void WriteIni(const std::string& text) {
    std::filesystem::create_directories(dir.file("data"));
    std::ofstream(data("mvopt.ini"), std::ios::binary) << text;
    IniDiscard(data("mvopt.ini").c_str());
  }
  std::string IniText() const {
    auto bytes = mvtest::ReadBytes(data("mvopt.ini"));
    return std::string(bytes.begin(), bytes.end());
  }
  // Discards the INI state between tests.
  void TearDown() override { IniDiscard(data("mvopt.ini").c_str()); }

  mvtest::TempDir dir;
};
