/*
 * Drives clsEnv's plug-in host with the test plug-ins built from test_plugin.cpp, copied under
 * chosen names into a fresh UserFunc folder before the environment is made. The plug-ins append
 * every load, unload and call to the file named by MV_TEST_PLUGIN_LOG, so most checks compare that
 * log. The tests cover slot packing, FuncIds from 39, Open and Init before Term and Close,
 * result-code mapping, checked SetSize and ProcMsg entries, and what clsEnvDocServices hands a
 * document.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mvenv/docenv.h"
#include "mvenv/env.h"
#include "mvplatform/usermessages.h"

namespace fs = std::filesystem;

namespace {
class UserFuncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("mvenv_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "UserFunc");
    log = (root / "calls.log").string();
    setenv("MV_TEST_PLUGIN_LOG", log.c_str(), 1);
  }
  void TearDown() override {
    // The environment goes first so that its unloading and unload lines happen while the variable
    // and the folder still exist.
    env.reset();
    unsetenv("MV_TEST_PLUGIN_LOG");
    fs::remove_all(root);
  }
  void Install(int kind, const std::string& name) {
    // The copy's name sets the load order and the prefix of each log line, because a plug-in logs
    // its own file name.
    fs::copy_file(std::string(MV_TEST_PLUGIN_DIR) + "/mvtestplugin" + std::to_string(kind) + ".mvl",
                  root / "UserFunc" / name);
  }
  clsEnv& Start() {
    env = std::make_unique<clsEnv>((root / "movra32").string());
    return *env;
  }
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void ClearLog() { fs::remove(log); }
  std::string Path(const std::string& name) { return (root / "UserFunc" / name).string(); }

  fs::path root;
  std::string log;
  std::unique_ptr<clsEnv> env;
  // Work blocks indexed by slot and entry; init2 and term2 log reserved0 of blocks[0][0].
  tag_OPTCOMMON blocks[4][8]{};
};

// b.mvl (kind 2) has no function, so it is unloaded and c.mvl takes slot 1. FuncId is 39 + slot ×
// 8 + entry, so c.mvl's entry 0 is 47, and the empty slot 2 leaves 55 null.
TEST_F(UserFuncTest, FunctionsPackIntoEntriesAndEmptyLibrariesGiveUpTheirSlot) {
  Install(1, "a.mvl");
  Install(2, "b.mvl");
  Install(3, "c.mvl");
  clsEnv& e = Start();
  EXPECT_EQ(std::string(e.UserFuncs[0].Path), Path("a.mvl"));
  EXPECT_EQ(std::string(e.UserFuncs[1].Path), Path("c.mvl"));
  EXPECT_EQ(e.UserFuncs[2].Library, nullptr);
  // Functions 2 and 5 are entries 0 and 1, FuncIds 39 and 40.
  ASSERT_NE(e.UserFunc(39), nullptr);
  ASSERT_NE(e.UserFunc(40), nullptr);
  EXPECT_NE(e.UserFunc(39)->CanExec, nullptr);
  EXPECT_EQ(e.UserFunc(40)->CanExec, nullptr);
  EXPECT_EQ(e.UserFunc(41), nullptr);
  EXPECT_NE(e.UserFunc(47), nullptr);
  EXPECT_EQ(e.UserFunc(55), nullptr);
  EXPECT_NE(e.UserFuncs[0].Open, nullptr);
  EXPECT_EQ(e.UserFuncs[1].Open, nullptr);
  // The library without functions was unloaded at once.
  EXPECT_EQ(Log(), (std::vector<std::string>{"a.mvl load", "b.mvl load", "b.mvl unload", "c.mvl load"}));
  // 0x00001 maps to 40 and 0x10000 to 47; 0x00002 and 0x40000 match no function and give -1.
  EXPECT_EQ(e.UserFuncIdOfMessage(0x00001), 40);
  EXPECT_EQ(e.UserFuncIdOfMessage(0x10000), 47);
  EXPECT_EQ(e.UserFuncIdOfMessage(0x00002), -1);
  EXPECT_EQ(e.UserFuncIdOfMessage(0x40000), -1);
  e.FreeUserFuncs();
  EXPECT_EQ(Log().back(), "c.mvl unload");
  EXPECT_EQ(e.UserFunc(39), nullptr);
}

// Five loadable libraries compete for four slots, which are filled in name order. p0.mvl sorts
// first but does not load and takes no slot, and p9.so never loads.
TEST_F(UserFuncTest, AtMostFourLibrariesInNameOrder) {
  for (const char* name : {"p5.mvl", "p2.mvl", "p4.mvl", "p1.mvl", "p3.mvl"}) Install(3, name);
  std::ofstream(root / "UserFunc" / "p0.mvl") << "not a library";
  Install(3, "p9.so");
  clsEnv& e = Start();
  for (int s = 0; s < 4; ++s) EXPECT_EQ(std::string(e.UserFuncs[s].Path), Path("p" + std::to_string(s + 1) + ".mvl"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"p1.mvl load", "p2.mvl load", "p3.mvl load", "p4.mvl load"}));
}

// Opening twice still gives one Open per library that has it, then each function's Init in entry
// order with its block. c.mvl has no Open, so it logs only init1 and its SlotCaption stays empty.
TEST_F(UserFuncTest, OpenOnceBeforeInitsWithCaptions) {
  Install(1, "a.mvl");
  Install(3, "c.mvl");
  clsEnv& e = Start();
  ClearLog();
  int hostToken = 0;
  HWINDOW host = reinterpret_cast<HWINDOW>(&hostToken);
  blocks[0][0].reserved0 = 77;
  EXPECT_TRUE(e.Actions[39].Unavailable);
  e.OpenUserFuncs(host, blocks);
  e.OpenUserFuncs(host, blocks);
  char open[256];
  std::snprintf(open, sizeof open, "a.mvl open 0 %p 81a5 81a8 %s", static_cast<void*>(host), Path("a.mvl").c_str());
  EXPECT_EQ(Log(), (std::vector<std::string>{open, "a.mvl init2 0 77", "a.mvl init5 1", "c.mvl init1 0"}));
  // The plug-in writes Shift-JIS bytes, and the host hands the caption back as this text.
  EXPECT_EQ(e.SlotCaption[0], "テスト");
  EXPECT_EQ(e.SlotCaption[1], "");  // no Open
  EXPECT_EQ(e.FuncCaption[0][0], std::string(66, 'a'));
  // A caption without its NUL stops at 66 bytes, before a cut character.
  EXPECT_EQ(e.FuncCaption[0][1], std::string(65, 'b'));
  EXPECT_EQ(e.FuncCaption[1][0], "plain");
  EXPECT_FALSE(e.Actions[39].Unavailable);
  EXPECT_FALSE(e.Actions[40].Unavailable);
  EXPECT_TRUE(e.Actions[41].Unavailable);
  EXPECT_FALSE(e.Actions[47].Unavailable);
  EXPECT_TRUE(e.Actions[41].Beta);

  ClearLog();
  blocks[0][0].reserved0 = 78;
  // Closing twice gives one Term per function, reading the blocks as they are now (78), then
  // Close. c.mvl has neither Term nor Close, so it logs nothing.
  e.CloseUserFuncs(blocks);
  e.CloseUserFuncs(blocks);
  EXPECT_EQ(Log(), (std::vector<std::string>{"a.mvl term2 78", "a.mvl term5", "a.mvl close"}));
}

TEST_F(UserFuncTest, TermAndCloseOnlyAfterOpening) {
  Install(1, "a.mvl");
  clsEnv& e = Start();
  ClearLog();
  e.CloseUserFuncs(blocks);
  EXPECT_TRUE(Log().empty());
}

TEST_F(UserFuncTest, CanExecAndCodeMapping) {
  Install(1, "a.mvl");
  Install(3, "c.mvl");
  clsEnv& e = Start();
  tag_IMAGEDESC desc{};
  desc.width = 7;
  // a.mvl's CanExec2 answers true only for type 8.
  EXPECT_TRUE(e.UserFuncCanExec(39, 8, &desc, &blocks[0][0]));
  EXPECT_FALSE(e.UserFuncCanExec(39, 24, &desc, &blocks[0][0]));
  EXPECT_FALSE(e.UserFuncCanExec(40, 8, &desc, &blocks[0][1]));  // no CanExec: never enabled
  EXPECT_FALSE(e.UserFuncCanExec(41, 8, &desc, &blocks[0][2]));

  tag_IMAGEDESC backupDesc = desc;
  UserFuncImage current{8, &desc, nullptr}, backup{16, &backupDesc, nullptr};
  struct Case {
    int32_t answer;
    int code;
  } cases[] = {{0, 0}, {-990, 998}, {-991, 999}, {5, -999}, {-1, -999}};
  for (const auto& c : cases) {
    tag_OPTCOMMON work{};
    work.reserved1 = c.answer;
    EXPECT_EQ(e.UserFuncPrepare(39, current, backup, &work), c.code) << c.answer;
    EXPECT_EQ(e.UserFuncProcess(39, current, backup, &work), c.code) << c.answer;
    EXPECT_EQ(e.UserFuncPostProc(39, current, backup, &work), c.code) << c.answer;
    // Missing optional entries are skipped.
    EXPECT_EQ(e.UserFuncPrepare(47, current, backup, &work), 0);
    EXPECT_EQ(e.UserFuncPostProc(47, current, backup, &work), 0);
    EXPECT_EQ(e.UserFuncProcess(47, current, backup, &work), c.code);
  }
  // Index 2 comes after the two load lines; type 8, width 7 and backup type 16 reach the plug-in.
  EXPECT_EQ(Log().at(2), "a.mvl prepare2 8 7 16");
  EXPECT_EQ(e.UserFuncProcess(41, current, backup, &blocks[0][2]), -999);
}

// An unknown type (12), type and bits that disagree, zero width, an image over 2 GB or a palette
// type gives -999 and leaves type and desc as they were; -990 gives 998, also unchanged.
TEST_F(UserFuncTest, SetSizeAnswersAreChecked) {
  Install(1, "a.mvl");
  clsEnv& e = Start();
  struct Case {
    int mode;
    int code;
    bool changed;
    int type;
    int width;
  } cases[] = {
      {0, 0, false, 8, 10},  {1, 0, true, 24, 20},       {2, -999, false, 8, 10}, {3, -999, false, 8, 10},
      {4, -999, false, 8, 10}, {5, -999, false, 8, 10}, {6, 998, false, 8, 10},  {7, -999, false, 8, 10},
      {8, 0, true, 1, 10},   {9, 0, true, 16, 10},
  };
  for (const auto& c : cases) {
    tag_IMAGEDESC desc{};
    desc.width = 10;
    desc.height = 6;
    desc.bitsPerSample = 8;
    desc.channels = 1;
    int type = 8;
    tag_OPTCOMMON work{};
    work.reserved0 = c.mode;
    bool changed = true;
    EXPECT_EQ(e.UserFuncSetSize(39, type, desc, &work, changed), c.code) << c.mode;
    EXPECT_EQ(changed, c.changed) << c.mode;
    EXPECT_EQ(type, c.type) << c.mode;
    EXPECT_EQ(desc.width, c.width) << c.mode;
  }
  // A function without SetSize keeps the image.
  tag_IMAGEDESC desc{};
  int type = 8;
  bool changed = true;
  EXPECT_EQ(e.UserFuncSetSize(40, type, desc, &blocks[0][1], changed), 0);
  EXPECT_FALSE(changed);
  EXPECT_EQ(e.CheckedSetSizeEntry(40), nullptr);

  // The plain entry handed to the document checks the same way.
  PFN_USERFUNC_SETSIZE checked = e.CheckedSetSizeEntry(39);
  ASSERT_NE(checked, nullptr);
  // The wrapper is not the plug-in's own entry. It checks the same way but returns raw codes, so
  // -990 stays -990, and a rejected answer still leaves type32 and desc untouched.
  EXPECT_NE(checked, e.UserFunc(39)->SetSize);
  desc = tag_IMAGEDESC{};
  desc.width = 10, desc.height = 6, desc.bitsPerSample = 8, desc.channels = 1;
  int32_t type32 = 8;
  tag_OPTCOMMON work{};
  work.reserved0 = 3;
  EXPECT_EQ(checked(&type32, &desc, &work), -999);
  EXPECT_EQ(type32, 8);
  EXPECT_EQ(desc.bitsPerSample, 8);
  work.reserved0 = 1;
  EXPECT_EQ(checked(&type32, &desc, &work), 0);
  EXPECT_EQ(type32, 24);
  EXPECT_EQ(desc.width, 20);
  work.reserved0 = 6;
  EXPECT_EQ(checked(&type32, &desc, &work), -990);
}

// Missing images reach the plug-in as zero type, width and bits rather than null, and a backup
// without bits is passed empty as well. Id 47 has no ProcMsg, so it logs nothing.
TEST_F(UserFuncTest, ProcMsgOutsideARunGetsEmptyImages) {
  Install(1, "a.mvl");
  clsEnv& e = Start();
  ClearLog();
  e.UserFuncProcMsg(39, 1234, nullptr, nullptr, &blocks[0][0]);
  tag_IMAGEDESC desc{};
  desc.width = 9;
  char pixel = 0;
  UserFuncImage current{8, &desc, &pixel};
  e.UserFuncProcMsg(39, 5, &current, nullptr, &blocks[0][0]);
  e.UserFuncProcMsg(47, 5, &current, nullptr, &blocks[0][0]);
  // A freed backup keeps its old sizes; the plug-in must not see them.
  tag_IMAGEDESC stale{};
  stale.width = 640;
  UserFuncImage freed{8, &stale, nullptr};
  e.UserFuncProcMsg(39, 6, &current, &freed, &blocks[0][0]);
  PFN_USERFUNC_PROCMSG checked = e.CheckedProcMsgEntry(39);
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(e.CheckedProcMsgEntry(40), nullptr);
  checked(7, 8, &desc, &pixel, 8, &stale, nullptr, &blocks[0][0]);
  EXPECT_EQ(Log(), (std::vector<std::string>{"a.mvl procmsg2 1234 0 0 0 0 0 0", "a.mvl procmsg2 5 8 9 1 0 0 0",
                                             "a.mvl procmsg2 6 8 9 1 0 0 0", "a.mvl procmsg2 7 8 9 1 0 0 0"}));
}
}  // namespace

namespace {
// UserFuncCalls(slot, entry) gives the plug-in's own Process and CanExec but the checked SetSize
// and ProcMsg. An entry without SetSize gives null there, and an empty entry or slot 4 or -1 gives
// false.
TEST_F(UserFuncTest, DocumentGetsCheckedEntries) {
  Install(1, "a.mvl");
  clsEnv& e = Start();
  clsEnvDocServices services(e);
  MvrUserFuncCalls calls;
  ASSERT_TRUE(services.UserFuncCalls(0, 0, &calls));
  EXPECT_EQ(calls.Process, e.UserFunc(39)->Process);
  EXPECT_EQ(calls.CanExec, e.UserFunc(39)->CanExec);
  EXPECT_EQ(calls.SetSize, e.CheckedSetSizeEntry(39));
  EXPECT_EQ(calls.ProcMsg, e.CheckedProcMsgEntry(39));
  ASSERT_TRUE(services.UserFuncCalls(0, 1, &calls));
  EXPECT_EQ(calls.SetSize, nullptr);
  EXPECT_FALSE(services.UserFuncCalls(0, 2, &calls));
  EXPECT_FALSE(services.UserFuncCalls(4, 0, &calls));
  EXPECT_FALSE(services.UserFuncCalls(-1, 0, &calls));
}
}  // namespace
