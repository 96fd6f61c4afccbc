#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "decimal_comma_locale.h"
#include "mvplatform/fileio.h"
#include "mvplatform/ini.h"
#include "reference_tools.h"
#include "special_files.h"
#include "stepped_child.h"

namespace {

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class Ini : public ::testing::Test {
 protected:
  void TearDown() override { IniDiscard(path.c_str()); }
  mvtest::TempDir dir;
  std::string path = dir.file("test.ini");
};
}  // namespace

TEST_F(Ini, MissingFileSectionOrKeyGiveTheDefault) {
  EXPECT_EQ(IniGetInt(path.c_str(), "S", "k", 17), 17);
  EXPECT_EQ(IniGetString(path.c_str(), "S", "k", "dflt"), "dflt");
  EXPECT_EQ(IniGetDouble(path.c_str(), "S", "k", 2.5), 2.5);
  writeText(path, "[S]\nother=1\n");
  EXPECT_EQ(IniGetInt(path.c_str(), "S", "k", -3), -3);
  EXPECT_EQ(IniGetInt(path.c_str(), "T", "other", -4), -4);
  EXPECT_EQ(IniGetString(path.c_str(), "S", "k", nullptr), "");
}

TEST_F(Ini, NamesCompareWithoutCaseAndValuesAreTrimmed) {
  writeText(path, "; comment\n[Option]\n  WinSize = 7  \nName=\"quoted value\"\n[option]\nWinSize=99\n");
  EXPECT_EQ(IniGetInt(path.c_str(), "OPTION", "winsize", 0), 7);
  EXPECT_EQ(IniGetString(path.c_str(), "option", "NAME", ""), "quoted value");
}

TEST_F(Ini, IntegerReaderTakesSignAndLeadingDigits) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"12abc", 12}, {"-7", -7}, {"+3", 3}, {"abc", 0}, {"  42", 42}, {"-", 0},
               {"1.9", 1},    {"4294967295", -1}, {"", 5 /* empty value: the default */}};
  std::string text = "[S]\n";
  for (size_t i = 0; i < std::size(cases); ++i) text += "k" + std::to_string(i) + "=" + cases[i].text + "\n";
  writeText(path, text);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(IniGetInt(path.c_str(), "S", ("k" + std::to_string(i)).c_str(), 5), cases[i].expected)
        << cases[i].text;
}

TEST_F(Ini, DoubleReaderUsesStrtodAndRefusesNonFiniteValues) {
  writeText(path, "[S]\na=abc\nb=1.5e3xyz\nc=\nd=nan\ne=inf\nf=1e999\ng=-0.25\n");
  EXPECT_EQ(IniGetDouble(path.c_str(), "S", "a", 9.0), 0.0);
  EXPECT_EQ(IniGetDouble(path.c_str(), "S", "b", 9.0), 1500.0);
  EXPECT_EQ(IniGetDouble(path.c_str(), "S", "c", 9.0), 0.0);
  EXPECT_EQ(IniGetDouble(path.c_str(), "S", "d", 9.0), 9.0);
  EXPECT_EQ(IniGetDouble(path.c_str(), "S", "e", 9.0), 9.0);
  EXPECT_EQ(IniGetDouble(path.c_str(), "S", "f", 9.0), 9.0);
  EXPECT_EQ(IniGetDouble(path.c_str(), "S", "g", 9.0), -0.25);
}

TEST_F(Ini, WritingAKeyKeepsTheRestOfTheFile) {
  const std::string before =
      "; settings\r\n[First]\r\nKeep=1\r\nwinSIZE=3\r\n\r\n[Second]\r\nx=y\r\n";
  writeText(path, before);
  EXPECT_EQ(IniWriteInt(path.c_str(), "FIRST", "WinSize", 5), 0);
  EXPECT_EQ(IniWriteString(path.c_str(), "first", "Added", "a b"), 0);
  EXPECT_EQ(IniWriteString(path.c_str(), "Third", "z", "1"), 0);
  ASSERT_EQ(IniFlush(path.c_str()), 0);
  EXPECT_EQ(mvtest::ReadText(path),
            "; settings\r\n[First]\r\nKeep=1\r\nwinSIZE=5\r\nAdded=a b\r\n\r\n[Second]\r\nx=y\r\n"
            "[Third]\r\nz=1\r\n");
}

TEST_F(Ini, EveryValueReadsBackAsWrittenButLineEnds) {
  const struct {
    const char* written;
    const char* read;
  } cases[] = {{"/tmp/a.bmp ", "/tmp/a.bmp "}, {" lead", " lead"}, {"\ttab\t", "\ttab\t"},
               {"\"quoted\"", "\"quoted\""}, {"'single'", "'single'"}, {"\"half", "\"half"},
               {"a\"b\"", "a\"b\""}, {" ", " "}, {"", ""}, {"two\r\nlines", "two  lines"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    ASSERT_EQ(IniWriteString(path.c_str(), "S", "k", c.written), 0);
    ASSERT_EQ(IniFlush(path.c_str()), 0);
    IniDiscard(path.c_str());
    EXPECT_EQ(IniGetString(path.c_str(), "S", "k", "missing"), c.read);
  }
  // Plain values stay plain text in the file.
  ASSERT_EQ(IniWriteString(path.c_str(), "S", "k", "a b"), 0);
  ASSERT_EQ(IniFlush(path.c_str()), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nk=a b\n");
}

TEST_F(Ini, WritesWaitInMemoryUntilFlushedOnceThroughARename) {
  writeText(path, "[S]\nk=old\n");
  IniWriteString(path.c_str(), "S", "k", "new");
  IniWriteDouble(path.c_str(), "S", "d", 0.1);
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nk=old\n");
  EXPECT_EQ(IniGetString(path.c_str(), "S", "k", ""), "new");
  EXPECT_EQ(IniGetDouble(path.c_str(), "S", "d", 0.0), 0.1);
  ASSERT_EQ(IniFlush(path.c_str()), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nk=new\nd=0.1\n");
  // Nothing but the INI is left in the folder.
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

// A file is written only when its text changes. Its time is set into the
// past first, so that a rewrite shows even when it keeps the inode; each
// flush meets a full disk first, which a file left alone never notices.
TEST_F(Ini, AFileIsWrittenOnlyWhenItsTextChanges) {
  const std::string held =
      "; kept as it is\r\n[S]\r\nn=12\r\n  s = \" padded \"  \r\nq=\"\"quoted\"\"\r\nd=0.1\r\n\r\n[T]\r\nx=1\r\n";
  const char* p = path.c_str();
  struct Case {
    const char* what;
    bool fileThere;
    std::function<void()> writes;
    std::string written;  // empty: the file is left alone
  } cases[] = {
      {"the values it holds", true,
       [&] {
         IniWriteInt(p, "s", "N", 12);
         IniWriteString(p, "S", "s", " padded ");
         IniWriteString(p, "S", "q", "\"quoted\"");
         IniWriteDouble(p, "S", "d", 0.1);
         IniWriteString(p, "t", "x", "1");
       },
       ""},
      {"a value changed and set back before the flush", true,
       [&] {
         IniWriteInt(p, "S", "n", 13);
         IniWriteInt(p, "S", "n", 12);
       },
       ""},
      {"a changed value", true, [&] { IniWriteDouble(p, "S", "d", 0.25); },
       "; kept as it is\r\n[S]\r\nn=12\r\n  s = \" padded \"  \r\nq=\"\"quoted\"\"\r\nd=0.25\r\n\r\n[T]\r\nx=1\r\n"},
      {"a new key", true, [&] { IniWriteString(p, "T", "y", ""); },
       "; kept as it is\r\n[S]\r\nn=12\r\n  s = \" padded \"  \r\nq=\"\"quoted\"\"\r\nd=0.1\r\n\r\n[T]\r\nx=1\r\n"
       "y=\r\n"},
      {"a missing file", false, [&] { IniWriteString(p, "S", "k", ""); }, "[S]\nk=\n"},
      {"keys deleted that it does not have", true,
       [&] {
         IniDeleteKey(p, "S", "missing");
         IniDeleteKey(p, "Missing", "x");
       },
       ""},
      {"a key deleted and set back", true,
       [&] {
         IniDeleteKey(p, "T", "x");
         IniWriteInt(p, "T", "x", 1);
       },
       ""},
      {"a deleted key", true, [&] { IniDeleteKey(p, "s", "Q"); },
       "; kept as it is\r\n[S]\r\nn=12\r\n  s = \" padded \"  \r\nd=0.1\r\n\r\n[T]\r\nx=1\r\n"},
      {"a key deleted from a missing file", false, [&] { IniDeleteKey(p, "S", "k"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IniDiscard(p);
    std::filesystem::remove(path);
    if (c.fileThere) {
      writeText(path, held);
      ASSERT_TRUE(mvtest::AgeFile(path));
    }
    const mvtest::FileStamp before = mvtest::StampOf(path);
    c.writes();
    FileSetWriteFailHook([](int) { return 1; });
    const int onAFullDisk = IniFlush(p);
    FileSetWriteFailHook(nullptr);
    if (c.written.empty()) {
      EXPECT_EQ(onAFullDisk, 0);
      EXPECT_TRUE(IniUnsavedFiles().empty());
      EXPECT_EQ(mvtest::StampOf(path), before);
      if (c.fileThere) {
        ASSERT_NE(before.modifiedNs, -1);
        EXPECT_EQ(mvtest::ReadText(path), held);
      } else {
        EXPECT_FALSE(std::filesystem::exists(path));  // not even an empty file
      }
    } else {
      EXPECT_EQ(onAFullDisk, -1);
      EXPECT_EQ(IniFlush(p), 0);
      const mvtest::FileStamp written = mvtest::StampOf(path);
      ASSERT_NE(written.modifiedNs, -1);
      EXPECT_NE(written.modifiedNs / 1000000000, before.modifiedNs / 1000000000);
      EXPECT_EQ(mvtest::ReadText(path), c.written);
    }
    // Either way nothing is left pending: what another program writes then is read.
    writeText(path, "[S]\nn=7\n");
    EXPECT_EQ(IniGetInt(p, "S", "n", 0), 7);
  }
}

// Setting the value a key holds leaves nothing pending: what another program
// writes next is read, and the flush does not put the old text back.
TEST_F(Ini, SettingTheValueAKeyHoldsLeavesNothingPending) {
  writeText(path, "[S]\nk=1\n");
  IniWriteInt(path.c_str(), "S", "k", 1);
  writeText(path, "[S]\nk=22\n");
  EXPECT_EQ(IniGetInt(path.c_str(), "S", "k", 0), 22);
  EXPECT_EQ(IniFlush(path.c_str()), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nk=22\n");
  // A change set back to what the disk holds is taken back as well.
  IniWriteInt(path.c_str(), "S", "k", 5);
  IniWriteInt(path.c_str(), "S", "k", 22);
  writeText(path, "[S]\nk=33\n");
  EXPECT_EQ(IniGetInt(path.c_str(), "S", "k", 0), 33);
  EXPECT_EQ(IniFlush(path.c_str()), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nk=33\n");
}

// A program writes every setting back at its end, whether its user changed
// it or not. What this copy's user did not change since it read (or saved)
// a key is no change: another program's value saved meanwhile stays, and a
// copy that changed nothing writes nothing. The other program here writes
// the file itself, between this copy's reads and its writes.
TEST_F(Ini, WritingBackWhatThisCopyKnewLeavesWhatAnotherProgramSaved) {
  const char* p = path.c_str();
  struct Case {
    const char* what;
    std::string held;  // the file when this copy starts ("" for none)
    std::function<void()> before;  // what this copy reads and writes first
    std::string other;  // the file as the other program then leaves it
    std::function<void()> after;  // what this copy writes at its end
    std::string saved;  // the file after this copy's flush; "" for left alone
  } cases[] = {
      {"an integer read and written back", "[S]\nn=1\n", [&] { IniGetInt(p, "S", "n", 0); }, "[S]\nn=2\n",
       [&] { IniWriteInt(p, "S", "n", 1); }, ""},
      {"a double read and written back in its shortest text", "[S]\nd=1.50\n",
       [&] { IniGetDouble(p, "S", "d", 0.0); }, "[S]\nd=1.50\nx=1\n", [&] { IniWriteDouble(p, "S", "d", 1.5); },
       ""},
      {"an integer with leading zeros read and written back", "[S]\nn=007\n", [&] { IniGetInt(p, "S", "n", 0); },
       "[S]\nn=007\nx=1\n", [&] { IniWriteInt(p, "S", "n", 7); }, ""},
      {"a text read and written back", "[S]\nt=a\n", [&] { IniGetString(p, "s", "T", ""); }, "[S]\nt=b\n",
       [&] { IniWriteString(p, "S", "t", "a"); }, ""},
      {"a key read as missing and written as its default, which the other program set", "[S]\n",
       [&] { IniGetInt(p, "S", "n", 5); }, "[S]\nn=2\n", [&] { IniWriteInt(p, "S", "n", 5); }, ""},
      {"a key read as missing and written as its default, still missing", "[S]\n",
       [&] { IniGetDouble(p, "S", "d", 0.25); }, "[S]\nx=1\n", [&] { IniWriteDouble(p, "S", "d", 0.25); },
       "[S]\nx=1\nd=0.25\n"},
      {"a key read, deleted by the other program and written back", "[S]\nn=1\n",
       [&] { IniGetInt(p, "S", "n", 0); }, "[S]\n", [&] { IniWriteInt(p, "S", "n", 1); }, ""},
      {"a key read as missing and deleted", "[S]\n", [&] { IniGetInt(p, "S", "n", 0); }, "[S]\nn=2\n",
       [&] { IniDeleteKey(p, "S", "n"); }, ""},
      {"a change set back to the value read", "[S]\nn=1\n",
       [&] {
         IniGetInt(p, "S", "n", 0);
         IniWriteInt(p, "S", "n", 3);
       },
       "[S]\nn=2\n", [&] { IniWriteInt(p, "S", "n", 1); }, ""},
      {"a value saved by this copy and written again", "[S]\nn=1\n",
       [&] {
         IniWriteInt(p, "S", "n", 3);
         IniFlush(p);
       },
       "[S]\nn=2\n", [&] { IniWriteInt(p, "S", "n", 3); }, ""},
      {"a value derived where the other program has one", "[S]\n", [] {}, "[S]\nn=2\n",
       [&] { IniWriteDefault(p, "S", "n", "3"); }, ""},
      {"a value derived where the file has none", "", [] {}, "[S]\nx=1\n",
       [&] { IniWriteDefault(p, "S", "n", "3"); }, "[S]\nx=1\nn=3\n"},
      // The user's changes win over the other program's.
      {"a changed integer", "[S]\nn=1\n", [&] { IniGetInt(p, "S", "n", 0); }, "[S]\nn=2\n",
       [&] { IniWriteInt(p, "S", "n", 3); }, "[S]\nn=3\n"},
      {"a key read as missing and set to another value", "[S]\n", [&] { IniGetInt(p, "S", "n", 5); },
       "[S]\nn=2\n", [&] { IniWriteInt(p, "S", "n", 3); }, "[S]\nn=3\n"},
      {"a key read and deleted", "[S]\nn=1\n", [&] { IniGetInt(p, "S", "n", 0); }, "[S]\nn=2\n",
       [&] { IniDeleteKey(p, "S", "n"); }, "[S]\n"},
      {"a key never read, judged against the disk", "[S]\nn=1\n", [] {}, "[S]\nn=2\n",
       [&] { IniWriteInt(p, "S", "n", 1); }, "[S]\nn=1\n"},
      {"a value the disk held when written, then changed back", "[S]\nn=1\n",
       [&] {
         IniGetInt(p, "S", "n", 0);
         writeText(path, "[S]\nn=22\n");  // another length: read again, whatever the clock
         IniWriteInt(p, "S", "n", 22);
       },
       "[S]\nn=22\n", [&] { IniWriteInt(p, "S", "n", 1); }, "[S]\nn=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IniDiscard(p);
    std::filesystem::remove(path);
    if (!c.held.empty()) writeText(path, c.held);
    c.before();
    writeText(path, c.other);
    ASSERT_TRUE(mvtest::AgeFile(path));
    const mvtest::FileStamp before = mvtest::StampOf(path);
    c.after();
    ASSERT_EQ(IniFlush(p), 0);
    if (c.saved.empty()) {
      EXPECT_EQ(mvtest::StampOf(path), before);
      EXPECT_EQ(mvtest::ReadText(path), c.other);
    } else {
      EXPECT_EQ(mvtest::ReadText(path), c.saved);
    }
  }
}

namespace {
// Keys A to F of section S as one process reads them, -1 where missing.
using Reading = std::array<int, 6>;
Reading ReadKeys(const char* path) {
  Reading r{};
  for (size_t i = 0; i < r.size(); ++i) r[i] = IniGetInt(path, "S", std::string(1, char('A' + i)).c_str(), -1);
  return r;
}
}  // namespace

// Two copies of the program over one file: the test is copy A, a child
// process copy B. Each flush changes only the keys its copy wrote or deleted
// since its last flush, on the file as the other copy left it; where both
// wrote a key the later flush wins. A read is the disk with the reader's own
// pending changes on top.
TEST_F(Ini, TwoProcessesOverOneFileKeepEachOthersKeys) {
  const char* p = path.c_str();
  writeText(path, "[S]\nA=1\nB=1\nC=1\nD=1\nE=1\n");
  IniDiscard(p);  // copy B starts without anything this process read
  enum Step { kReadThenChange, kFlush, kWriteA6, kRead };
  mvtest::SteppedChild<Reading> copyB({
      [&] {
        const Reading before = ReadKeys(p);
        IniWriteInt(p, "S", "A", 2);
        IniWriteInt(p, "S", "C", 4);
        IniDeleteKey(p, "S", "E");
        return before;
      },
      [&] { return IniFlush(p) == 0 ? ReadKeys(p) : Reading{}; },
      [&] {
        IniWriteInt(p, "S", "A", 6);
        return ReadKeys(p);
      },
      [&] { return ReadKeys(p); },
  });
  ASSERT_EQ(copyB.Run(kReadThenChange), (Reading{1, 1, 1, 1, 1, -1}));

  IniWriteInt(p, "S", "B", 3);
  IniWriteInt(p, "S", "C", 3);
  IniDeleteKey(p, "S", "D");
  IniWriteInt(p, "S", "F", 3);
  EXPECT_EQ(ReadKeys(p), (Reading{1, 3, 3, -1, 1, 3}));
  ASSERT_EQ(IniFlush(p), 0);
  // B's pending A=2, C=4 and deletion of E are B's alone.
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nA=1\nB=3\nC=3\nE=1\nF=3\n");

  // B's flush, with nothing read since A's, keeps A's B=3, F=3 and deletion
  // of D, and wins C, which it flushed last.
  EXPECT_EQ(copyB.Run(kFlush), (Reading{2, 3, 4, -1, -1, 3}));
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nA=2\nB=3\nC=4\nF=3\n");
  EXPECT_EQ(ReadKeys(p), (Reading{2, 3, 4, -1, -1, 3}));

  // B reads what A saved meanwhile under its own pending change.
  EXPECT_EQ(copyB.Run(kWriteA6), (Reading{6, 3, 4, -1, -1, 3}));
  IniWriteInt(p, "S", "C", 5);
  ASSERT_EQ(IniFlush(p), 0);
  EXPECT_EQ(copyB.Run(kRead), (Reading{6, 3, 5, -1, -1, 3}));
  EXPECT_EQ(ReadKeys(p), (Reading{2, 3, 5, -1, -1, 3}));
  EXPECT_EQ(copyB.Run(kFlush), (Reading{6, 3, 5, -1, -1, 3}));

  // A flush leaves nothing pending: B saving again changes nothing A wrote since.
  IniWriteInt(p, "S", "B", 9);
  ASSERT_EQ(IniFlush(p), 0);
  EXPECT_EQ(copyB.Run(kFlush), (Reading{6, 9, 5, -1, -1, 3}));
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nA=6\nB=9\nC=5\nF=3\n");
}

namespace {
void WriteKeys(const char* path, const Reading& values) {
  for (size_t i = 0; i < values.size(); ++i) IniWriteInt(path, "S", std::string(1, char('A' + i)).c_str(), values[i]);
}
}  // namespace

// Two copies of the program that each write every setting back at their
// end: the test is copy A, a child process copy B. Each keeps the keys the
// other's user changed; where both users changed a key the later flush wins;
// a copy whose user changed nothing since its last flush writes nothing.
TEST_F(Ini, TwoCopiesWritingBackEverySettingKeepWhatTheOtherChanged) {
  const char* p = path.c_str();
  writeText(path, "[S]\nA=1\nB=1\nC=1\nD=1\nE=1\nF=1\n");
  IniDiscard(p);
  Reading mineB{};  // copy B's settings, in the child
  enum Step { kStart, kClose, kCloseAgain, kChangeEAndClose };
  mvtest::SteppedChild<int> copyB({
      [&] {
        mineB = ReadKeys(p);
        return 0;
      },
      [&] {
        mineB[0] = 2, mineB[2] = 2;  // its user changes A and C
        WriteKeys(p, mineB);
        return IniFlush(p);
      },
      [&] {
        WriteKeys(p, mineB);
        return IniFlush(p);
      },
      [&] {
        mineB[4] = 5;
        WriteKeys(p, mineB);
        return IniFlush(p);
      },
  });
  Reading mineA = ReadKeys(p);
  ASSERT_EQ(copyB.Run(kStart), 0);
  ASSERT_EQ(copyB.Run(kClose), 0);
  mineA[3] = 3;  // this copy's user changes D
  WriteKeys(p, mineA);
  ASSERT_EQ(IniFlush(p), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nA=2\nB=1\nC=2\nD=3\nE=1\nF=1\n");

  ASSERT_TRUE(mvtest::AgeFile(path));
  const mvtest::FileStamp saved = mvtest::StampOf(path);
  ASSERT_EQ(copyB.Run(kCloseAgain), 0);
  EXPECT_EQ(mvtest::StampOf(path), saved);

  mineA[4] = 4;
  WriteKeys(p, mineA);
  ASSERT_EQ(IniFlush(p), 0);
  ASSERT_EQ(copyB.Run(kChangeEAndClose), 0);
  WriteKeys(p, mineA);  // E=4 is what this copy saved: no change of its user
  ASSERT_EQ(IniFlush(p), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nA=2\nB=1\nC=2\nD=3\nE=5\nF=1\n");
}

// --- Lists: a run of keys that is one setting --------------------------------

namespace {
// A table of rules as a list: R_Count, then each rule's ends R_<n>_Lo, R_<n>_Hi.
using Rules = std::vector<std::pair<int, int>>;
std::vector<IniListItem> RuleItems(const Rules& rules) {
  std::vector<IniListItem> items{{"R_Count", std::to_string(rules.size()), true}};
  for (size_t n = 0; n < rules.size(); ++n) {
    items.push_back({"R_" + std::to_string(n) + "_Lo", std::to_string(rules[n].first)});
    items.push_back({"R_" + std::to_string(n) + "_Hi", std::to_string(rules[n].second)});
  }
  return items;
}
// The rules as a copy reads them: the count, then that many rules.
Rules ReadRules(const char* path) {
  Rules rules(std::clamp(IniGetInt(path, "S", "R_Count", 0), 0, 16));
  for (size_t n = 0; n < rules.size(); ++n)
    rules[n] = {IniGetInt(path, "S", ("R_" + std::to_string(n) + "_Lo").c_str(), -1),
                IniGetInt(path, "S", ("R_" + std::to_string(n) + "_Hi").c_str(), -1)};
  return rules;
}
int WriteRules(const char* path, const Rules& rules) {
  return IniWriteList(path, "S", "R_", RuleItems(rules)) + IniFlush(path);
}
}  // namespace

// Two copies, each with the list of rules it read: the test is copy A, a
// child process copy B. A list changed by a copy's user is saved whole, as
// that copy has it, and no item of a longer list stays past its count; a copy
// whose user left the list alone keeps the other copy's list whole. Merged
// key by key, B's deletion of rule 1 and A's edit of it would give a list
// nobody made.
TEST_F(Ini, AListIsSavedWholeAsOneSetting) {
  const char* p = path.c_str();
  writeText(path, "[S]\nOther=1\nR_Count=3\nR_0_Lo=0\nR_0_Hi=99\nR_1_Lo=100\nR_1_Hi=199\nR_2_Lo=200\nR_2_Hi=255\n");
  IniDiscard(p);
  enum Step { kStart, kDeleteRule1AndClose, kCloseUnchanged };
  mvtest::SteppedChild<int> copyB({
      [&] { return static_cast<int>(ReadRules(p).size()); },
      [&] { return WriteRules(p, {{0, 99}, {200, 255}}); },
      [&] { return WriteRules(p, {{0, 99}, {200, 255}}); },
  });
  ASSERT_EQ(copyB.Run(kStart), 3);
  const Rules mineA = ReadRules(p);
  ASSERT_EQ(copyB.Run(kDeleteRule1AndClose), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nOther=1\nR_Count=2\nR_0_Lo=0\nR_0_Hi=99\nR_1_Lo=200\nR_1_Hi=255\n");

  Rules edited = mineA;
  edited[1].second = 150;  // A's user edits rule 1
  ASSERT_EQ(WriteRules(p, edited), 0);
  const std::string aSaved =
      "[S]\nOther=1\nR_Count=3\nR_0_Lo=0\nR_0_Hi=99\nR_1_Lo=100\nR_1_Hi=150\nR_2_Lo=200\nR_2_Hi=255\n";
  EXPECT_EQ(mvtest::ReadText(path), aSaved);

  // B writes its list back as it saved it: no change, A's list stays whole.
  ASSERT_EQ(copyB.Run(kCloseUnchanged), 0);
  EXPECT_EQ(mvtest::ReadText(path), aSaved);

  // A's user keeps one rule: the items past the new count go.
  ASSERT_EQ(WriteRules(p, {{0, 99}}), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nOther=1\nR_Count=1\nR_0_Lo=0\nR_0_Hi=99\n");
  // Written back as saved, the list is no change; set back as the file has
  // it, it is no change either.
  ASSERT_EQ(IniWriteList(p, "S", "R_", RuleItems({{0, 99}})), 0);
  EXPECT_EQ(IniWriteList(p, "S", "R_", RuleItems({{1, 2}})), 0);
  EXPECT_EQ(IniWriteList(p, "S", "R_", RuleItems({{0, 99}})), 0);
  ASSERT_TRUE(mvtest::AgeFile(path));
  const mvtest::FileStamp saved = mvtest::StampOf(path);
  ASSERT_EQ(IniFlush(p), 0);
  EXPECT_EQ(mvtest::StampOf(path), saved);
  // An item outside the list is refused.
  EXPECT_EQ(IniWriteList(p, "S", "R_", {{"Other", "2"}}), -1);
}

// A table of fixed length (numbered entries, some of them beyond what this
// copy writes) is saved whole the same way; the keys beyond it stay.
TEST_F(Ini, ATableOfFixedLengthIsSavedWholeAndKeepsTheKeysBeyondIt) {
  const char* p = path.c_str();
  writeText(path, "[S]\nB0=1\nB1=+2\nB2=3\nB9=7\n");
  IniDiscard(p);
  const auto table = [](int b0, int b1, int b2) {
    return std::vector<IniListItem>{{"B0", std::to_string(b0), true}, {"B1", std::to_string(b1), true},
                                    {"B2", std::to_string(b2), true}};
  };
  const auto read = [&] {
    for (const char* key : {"B0", "B1", "B2", "B9"}) IniGetInt(p, "S", key, 0);
  };
  mvtest::SteppedChild<int> copyB({
      [&] { return read(), 0; },
      [&] { return IniWriteTable(p, "S", "B", table(1, 5, 3)) + IniFlush(p); },
  });
  ASSERT_EQ(copyB.Run(0), 0);
  read();
  ASSERT_EQ(copyB.Run(1), 0);
  // Written back as read ("+2" reads as 2), the table keeps B's whole.
  ASSERT_EQ(IniWriteTable(p, "S", "B", table(1, 2, 3)), 0);
  ASSERT_EQ(IniFlush(p), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nB0=1\nB1=5\nB2=3\nB9=7\n");
  // Changed by this copy's user, it is saved as this copy has it.
  ASSERT_EQ(IniWriteTable(p, "S", "B", table(1, 2, 9)), 0);
  ASSERT_EQ(IniFlush(p), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nB0=1\nB1=2\nB2=9\nB9=7\n");
}

// Putting a value first in a newest-first list, as a recent-file list does:
// the value's older place among the entries searched goes, the list ends at
// a missing or empty entry or the marker, and the entry past the searched
// ones is pushed out.
TEST_F(Ini, PutFirstMovesTheOlderEntriesDown) {
  struct Case {
    const char* file;
    const char* value;
    const char* expected;
  } cases[] = {
      {"[H]\nF0=x\nF1=a/b\nF2=y\n", "a/b", "[H]\nF0=a/b\nF1=x\nF2=y\n"},
      {"[H]\nF0=a\nF1=b\nF2=c\nF3=d\nF4=e\n", "f", "[H]\nF0=f\nF1=a\nF2=b\nF3=c\nF4=d\n"},
      {"[H]\nF0=a\nF1=b\nF2=c\nF3=d\nF4=e\n", "e", "[H]\nF0=e\nF1=a\nF2=b\nF3=c\nF4=d\n"},
      {"[H]\nF0=x\nF1=NOENTRY\nF2=z\n", "y", "[H]\nF0=y\nF1=x\nF2=z\n"},
      {"[H]\nF0=x\nF2=z\n", "y", "[H]\nF0=y\nF2=z\nF1=x\n"},
      {"", "y", "[H]\nF0=y\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(" + ") + c.value);
    writeText(path, c.file);
    IniDiscard(path.c_str());
    ASSERT_EQ(IniPutFirst(path.c_str(), "H", "F", c.value, 4, "NOENTRY"), 0);
    ASSERT_EQ(IniFlush(path.c_str()), 0);
    EXPECT_EQ(mvtest::ReadText(path), c.expected);
  }
}

// Two copies over one recent-file list x, y: A opens y, B opens z and saves
// first. A's save puts its file first in the list as B left it: y, z, x, each
// once. Before its save A already reads that list.
TEST_F(Ini, PutFirstKeepsAnotherCopysEntriesBelowThisCopys) {
  const char* p = path.c_str();
  writeText(path, "[H]\nF0=x\nF1=y\n");
  IniDiscard(p);
  mvtest::SteppedChild<int> copyB({
      [&] { return IniPutFirst(p, "H", "F", "z", 4, "NOENTRY") + IniFlush(p); },
  });
  ASSERT_EQ(IniPutFirst(p, "H", "F", "y", 4, "NOENTRY"), 0);
  EXPECT_EQ(IniGetString(p, "H", "F0", ""), "y");
  ASSERT_EQ(copyB.Run(0), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[H]\nF0=z\nF1=x\nF2=y\n");
  std::vector<std::string> listed;
  for (const char* key : {"F0", "F1", "F2", "F3"}) listed.push_back(IniGetString(p, "H", key, "-"));
  EXPECT_EQ(listed, (std::vector<std::string>{"y", "z", "x", "-"}));
  ASSERT_EQ(IniFlush(p), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[H]\nF0=y\nF1=z\nF2=x\n");
}

// A value derived from what the program holds (a window standing where it
// was placed) never takes back this copy's own change of the key that still
// waits to be saved.
TEST_F(Ini, ADerivedValueNeverTakesBackAChangeWaitingToBeSaved) {
  const char* p = path.c_str();
  writeText(path, "[sys]\nw=-300,-200\n");
  IniDiscard(p);
  ASSERT_EQ(IniGetString(p, "sys", "w", ""), "-300,-200");
  ASSERT_EQ(IniWriteString(p, "sys", "w", "300,150"), 0);
  EXPECT_EQ(IniGetString(p, "sys", "w", ""), "300,150");
  ASSERT_EQ(IniWriteDefault(p, "sys", "w", "300,150"), 0);
  ASSERT_EQ(IniWriteDefault(p, "sys", "w", "10,10"), 0);
  EXPECT_EQ(IniGetString(p, "sys", "w", ""), "300,150");
  ASSERT_EQ(IniFlush(p), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[sys]\nw=300,150\n");
}

TEST_F(Ini, FailedFlushKeepsTheWritesPending) {
  std::string missing = dir.file("no-such-folder/x.ini");
  IniWriteInt(missing.c_str(), "S", "k", 4);
  EXPECT_EQ(IniFlush(missing.c_str()), -1);
  EXPECT_EQ(IniGetInt(missing.c_str(), "S", "k", 0), 4);
  std::filesystem::create_directory(dir.file("no-such-folder"));
  EXPECT_EQ(IniFlush(missing.c_str()), 0);
  EXPECT_EQ(mvtest::ReadText(missing), "[S]\nk=4\n");
  IniDiscard(missing.c_str());
}

TEST_F(Ini, AFileChangedOnDiskIsReadAgain) {
  writeText(path, "[S]\nk=1\n");
  EXPECT_EQ(IniGetInt(path.c_str(), "S", "k", 0), 1);
  writeText(path, "[S]\nk=22\n");
  EXPECT_EQ(IniGetInt(path.c_str(), "S", "k", 0), 22);
}

TEST_F(Ini, DoublesAreWrittenInTheCLocaleUnderADecimalCommaLocale) {
  mvtest::DecimalCommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma";
  IniWriteDouble(path.c_str(), "S", "Gain", 0.5);
  IniWriteDouble(path.c_str(), "S", "Sigma", 1.0 / 3.0);
  ASSERT_EQ(IniFlush(path.c_str()), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[S]\nGain=0.5\nSigma=0.3333333333333333\n");
  IniDiscard(path.c_str());
  EXPECT_EQ(IniGetDouble(path.c_str(), "S", "Gain", 0.0), 0.5);
  EXPECT_EQ(IniGetDouble(path.c_str(), "S", "Sigma", 0.0), 1.0 / 3.0);
}

TEST_F(Ini, PythonConfigparserReadsWhatWasWritten) {
  writeText(path, "[Keep]\nold=1\n");
  IniWriteInt(path.c_str(), "Ave", "Type", -2);
  IniWriteDouble(path.c_str(), "Ave", "Sigma", 1e-7);
  IniWriteDouble(path.c_str(), "ChMixer", "RC_RC", 257.0);
  IniWriteString(path.c_str(), "Custom", "Name", "/tmp/データ/customopr.dat");
  IniWriteInt(path.c_str(), "ave", "type", 3);  // same key, other spelling
  ASSERT_EQ(IniFlush(path.c_str()), 0);
  const char* script = R"(
import configparser, sys
p = configparser.RawConfigParser(strict=True)
p.optionxform = str
with open(sys.argv[1], encoding='utf-8') as f:
    p.read_file(f)
for s in p.sections():
    for k, v in p.items(s):
        print(f'{s}|{k}|{v}')
)";
  std::string out;
  ASSERT_EQ(mvtest::RunPython(script, {path}, &out), 0) << out;
  EXPECT_EQ(out,
            "Keep|old|1\nAve|Type|3\nAve|Sigma|1e-07\nChMixer|RC_RC|257\n"
            "Custom|Name|/tmp/データ/customopr.dat\n");
}

// A directory, a pipe, a socket or a device where the INI should be: read as
// an empty file, without blocking, and never replaced; the failed save is
// named once among the unsaved files, with its reason.
class IniInPlaceOfASpecialFile : public ::testing::TestWithParam<mvtest::SpecialKind> {
 protected:
  mvtest::TempDir dir;
  std::string path = dir.file("movra32.ini");
};

TEST_P(IniInPlaceOfASpecialFile, ReadsTheDefaultsAndIsNeverReplaced) {
  ASSERT_TRUE(mvtest::MakeSpecialFile(GetParam(), path));
  int value = 0;
  std::string text;
  ASSERT_TRUE(mvtest::FinishesInTime(
      [&] {
        value = IniGetInt(path.c_str(), "Option", "Zoom", 7);
        text = IniGetString(path.c_str(), "Option", "Name", "default");
      },
      {path}))
      << "the reader blocked";
  EXPECT_EQ(value, 7);
  EXPECT_EQ(text, "default");

  IniWriteInt(path.c_str(), "Option", "Zoom", 3);
  EXPECT_EQ(IniGetInt(path.c_str(), "Option", "Zoom", 7), 3);  // the session keeps what it set
  errno = 0;
  EXPECT_EQ(IniFlush(path.c_str()), -1);
  const int error = errno;
  EXPECT_EQ(error, mvtest::RefusalError(GetParam()));
  EXPECT_EQ(IniFlushAll(), -1);
  EXPECT_TRUE(mvtest::IsSpecialFile(GetParam(), path));
  const std::vector<IniUnsavedFile> unsaved = IniUnsavedFiles();
  ASSERT_EQ(unsaved.size(), 1u);
  EXPECT_EQ(unsaved[0].path, path);
  EXPECT_EQ(unsaved[0].error, error);
  // Nothing beside it either: no temporary file left behind.
  int entries = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir.path())) entries += entry.path() != path;
  EXPECT_EQ(entries, 0);
  // Once it is gone nothing is lost: the writes are saved.
  std::filesystem::remove(path);
  EXPECT_EQ(IniFlush(path.c_str()), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[Option]\nZoom=3\n");
  EXPECT_TRUE(IniUnsavedFiles().empty());
  IniDiscard(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Kinds, IniInPlaceOfASpecialFile, ::testing::ValuesIn(mvtest::AllSpecialKinds()),
                         [](const auto& info) { return std::string(mvtest::SpecialKindName(info.param)); });

// A file its user may not read (as one without root's rights): the defaults,
// and the file keeps what it holds rather than being replaced by them.
TEST_F(Ini, AFileThatCannotBeReadGivesTheDefaultsAndIsKept) {
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  writeText(path, "[Option]\nZoom=5\n");
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
    int failed = 0;
    failed |= IniGetInt(path.c_str(), "Option", "Zoom", 7) != 7;
    IniWriteInt(path.c_str(), "Option", "Other", 1);
    failed |= (IniFlush(path.c_str()) != -1 || errno != EACCES) << 1;
    failed |= (IniUnsavedFiles().size() != 1) << 2;
    IniDiscard(path.c_str());
    ::_exit(failed);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot take another user's rights here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "bits of the checks that failed";
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(mvtest::ReadText(path), "[Option]\nZoom=5\n");
}
