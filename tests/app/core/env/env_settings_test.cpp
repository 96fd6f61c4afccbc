/*
 * Checks clsEnv's settings in the INI beside the program. The constructor derives IniPath and the
 * folders from the program path and sets defaults. ReadOption/WriteOption and
 * ReadRawDesc/WriteRawDesc carry the Option and RawDesc sections through the ini module, and
 * IniFlush writes the file out. The fixture gives each test a fresh folder and drops the module's
 * copy afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mvenv/env.h"
#include "mvplatform/ini.h"

namespace fs = std::filesystem;

namespace {
class EnvSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs and tests apart, and remove_all clears anything an
    // earlier run left.
    root = fs::temp_directory_path() /
           ("mvenvini_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    program = (root / "movra32").string();
    ini = program + ".ini";
  }
  void TearDown() override {
    IniDiscard(ini.c_str());
    fs::remove_all(root);
  }
  fs::path root;
  std::string program, ini;
};

TEST_F(EnvSettingsTest, ConstructionDefaults) {
  clsEnv e(program);
  EXPECT_EQ(e.IniPath, ini);
  EXPECT_EQ(e.ProgramDir, root.string());
  EXPECT_EQ(e.DataDir, root.string() + "/data");
  EXPECT_EQ(e.UserFuncDir, root.string() + "/UserFunc/");
  EXPECT_EQ(e.Stretch, 3);
  EXPECT_EQ(e.RawDesc.width, 640);
  EXPECT_EQ(e.RawDesc.height, 480);
  EXPECT_EQ(e.RawDesc.bitsPerSample, 8);
  std::string beta, unavailable;
  // Id 6 and every id from 39 on must be unavailable, and no Action is bound yet.
  for (int id = 0; id < clsEnv::kFuncCount; ++id) {
    if (e.Actions[id].Beta) beta += std::to_string(id) + " ";
    if (e.Actions[id].Unavailable && id < 39) unavailable += std::to_string(id) + " ";
    EXPECT_EQ(e.Actions[id].Action, nullptr);
    EXPECT_EQ(e.Actions[id].Unavailable, id == 6 || id >= 39) << id;
  }
  // The first 27 characters hold the Beta ids up to 39; any later Beta ids are not pinned.
  EXPECT_EQ(beta.substr(0, 27), "6 8 28 29 30 31 32 33 34 39");
  EXPECT_EQ(unavailable, "6 ");
  for (const auto& slot : e.UserFuncs) EXPECT_EQ(slot.Library, nullptr);
}

TEST_F(EnvSettingsTest, OptionAndRawDescRoundTrip) {
  {
    clsEnv e(program);
    e.ReadOption();
    e.ReadRawDesc();
    EXPECT_EQ(e.Stretch, 3);
    EXPECT_EQ(e.RawDesc.width, 640);
    e.DspAll = 1, e.Grid = 1, e.Dump = 1, e.Beta = 1, e.Free = 1, e.Cross = 1, e.Zoom = 1, e.Stretch = 2;
    e.CMYKToRGB = 3;
    e.RawDesc.width = 1024, e.RawDesc.height = 768, e.RawDesc.bitsPerSample = 16, e.RawDesc.colourType = 5;
    e.RawDesc.planar = 1, e.RawDesc.byteOrder = 1;
    e.WriteOption();
    e.WriteRawDesc();
  }
  ASSERT_EQ(IniFlush(ini.c_str()), 0);
  // After the flush, IniDiscard makes the reads below parse the file from disk; mode 2 is stored
  // as WHITEONBLACK and bitsPerSample under the key Depth.
  IniDiscard(ini.c_str());
  EXPECT_EQ(IniGetString(ini.c_str(), "Option", "Stretch", ""), "WHITEONBLACK");
  EXPECT_EQ(IniGetString(ini.c_str(), "RawDesc", "Depth", ""), "16");
  clsEnv e(program);
  e.ReadOption();
  e.ReadRawDesc();
  for (int32_t v : {e.DspAll, e.Grid, e.Dump, e.Beta, e.Free, e.Cross, e.Zoom}) EXPECT_EQ(v, 1);
  EXPECT_EQ(e.Stretch, 2);
  EXPECT_EQ(e.CMYKToRGB, 3);
  EXPECT_EQ(e.RawDesc.width, 1024);
  EXPECT_EQ(e.RawDesc.height, 768);
  EXPECT_EQ(e.RawDesc.bitsPerSample, 16);
  EXPECT_EQ(e.RawDesc.colourType, 5);
  EXPECT_EQ(e.RawDesc.planar, 1);
  EXPECT_EQ(e.RawDesc.byteOrder, 1);
}

// Only exact upper-case names give modes 1 and 2. Any other text, empty included, reads as 3 and
// is rewritten as COLORONCOLOR, but the lower-case spelling of that name is left as it stands.
TEST_F(EnvSettingsTest, StretchText) {
  struct Case {
    const char* text;
    int mode;
    const char* written;
  } cases[] = {{"BLACKONWHITE", 1, "BLACKONWHITE"},
               {"WHITEONBLACK", 2, "WHITEONBLACK"},
               {"COLORONCOLOR", 3, "COLORONCOLOR"},
               {"HALFTONE", 3, "COLORONCOLOR"},
               {"coloroncolor", 3, "coloroncolor"},  // reads as written: no change
               {"blackonwhite", 3, "COLORONCOLOR"},
               {"", 3, "COLORONCOLOR"}};
  clsEnv e(program);
  for (const auto& c : cases) {
    IniWriteString(ini.c_str(), "Option", "Stretch", c.text);
    e.ReadOption();
    EXPECT_EQ(e.Stretch, c.mode) << c.text;
    e.WriteOption();
    EXPECT_EQ(IniGetString(ini.c_str(), "Option", "Stretch", ""), c.written) << c.text;
  }
}
}  // namespace
