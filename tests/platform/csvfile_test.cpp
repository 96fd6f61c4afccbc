// CSV files: Shift-JIS on disk, written whole, and every failure named with
// the system's error number.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "mvplatform/csvfile.h"
#include "reference_tools.h"

TEST(CsvFile, WritesShiftJisWholeAndReplacesAnOldFile) {
  mvtest::TempDir dir;
  const std::string path = dir.file("表.csv");
  mvtest::WriteBytes(path, std::vector<uint8_t>(100, 'x'));
  ASSERT_EQ(CsvFileWrite(path, "\"画素値\",\n0,12,\n"), 0);
  // 画 = 89 E6, 素 = 91 66, 値 = 92 6C in Shift-JIS.
  const std::vector<uint8_t> want = {'"', 0x89, 0xE6, 0x91, 0x66, 0x92, 0x6C, '"', ',', '\n',
                                     '0', ',',  '1',  '2',  ',',  '\n'};
  EXPECT_EQ(mvtest::ReadBytes(path), want);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(CsvFile, FailuresGiveTheSystemsErrorAndLeaveNothingBehind) {
  mvtest::TempDir dir;
  struct Case {
    std::string path;
    int error;
  };
  const std::string folder = dir.file("folder");
  std::filesystem::create_directory(folder);
  const Case cases[] = {
      {dir.file("missing/out.csv"), ENOENT},  // no such folder
      {folder, EISDIR},                       // a folder in the way
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvFileWrite(c.path, "1,2\n"), c.error) << c.path;
    EXPECT_FALSE(SystemErrorText(c.error).empty());
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}
