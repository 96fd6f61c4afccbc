/*
 * Checks the file helpers: 64-bit sizes, WriteFileAtomic, the C-locale number text helpers, and
 * opening only regular files for reading. WriteFileAtomic either puts the whole new content in
 * place or leaves the old file. mvtest::FailNthFileStep makes the nth disk step of a write fail,
 * so a loop over n walks every step the writer takes, in order.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <string>
#include <vector>

#include "mvplatform/fileio.h"
#include "failure_injection.h"
#include "mvplatform/numtext.h"
#include "reference_tools.h"

TEST(FileIo, SizesAreSixtyFourBit) {
  mvtest::TempDir dir;
  std::string big = dir.file("big.raw");
  // truncate makes a sparse 5 GiB file that uses no disk space. 5 << 30 is 5368709120, more than
  // 32 bits hold.
  ASSERT_EQ(std::system(("truncate -s 5G '" + big + "'").c_str()), 0);
  EXPECT_EQ(GetFileSize64(big.c_str()), int64_t{5} << 30);
  EXPECT_EQ(GetFileSize64(dir.file("none").c_str()), -1);
  EXPECT_EQ(GetFileSize64(dir.path().c_str()), -1);
  EXPECT_EQ(GetFileSize64(nullptr), -1);
}

TEST(FileIo, AtomicWriteReplacesContentKeepsModeAndLeavesNoTemporary) {
  mvtest::TempDir dir;
  std::string path = dir.file("table.dat");
  mvtest::WriteBytes(path, {1, 2, 3});
  ::chmod(path.c_str(), 0640);
  const char data[] = "abcd";
  ASSERT_EQ(WriteFileAtomic(path.c_str(), data, 4), 0);
  EXPECT_EQ(mvtest::ReadBytes(path), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
  struct stat st {};
  ::stat(path.c_str(), &st);
  // The replaced file keeps the 0640 permissions the old file had.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // A single entry means no temporary file is left beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileIo, AFailedWriteLeavesTheOldFile) {
  mvtest::TempDir dir;
  std::string folder = dir.file("sub");
  std::filesystem::create_directory(folder);
  // A directory in the way: the rename fails and the temporary goes away.
  EXPECT_EQ(WriteFileAtomic(folder.c_str(), "x", 1), -1);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_EQ(WriteFileAtomic(dir.file("missing/x").c_str(), "x", 1), -1);
  EXPECT_EQ(WriteFileAtomic(nullptr, "x", 1), -1);
}

// With either kind of temporary file, every step that reaches the disk is
// made to fail in turn, in the order the writer takes them.
TEST(FileIo, AWriteThatFailsAtAnyStepLeavesTheOldFileAndNoTemporary) {
  mvtest::TempDir dir;
  const std::string path = dir.file("table.dat");
  const std::string text = "new content";
  const std::vector<int> named = {FILE_STEP_CREATE, FILE_STEP_WRITE, FILE_STEP_SYNC, FILE_STEP_RENAME};
  const std::vector<int> unnamed = {FILE_STEP_WRITE, FILE_STEP_SYNC, FILE_STEP_LINK, FILE_STEP_RENAME};
  struct Road {
    mvtest::TempFiles temps;
    std::vector<int> steps;
  };
  // The unnamed road expects its own steps only where the folder takes unnamed files; elsewhere it
  // expects the named steps.
  const Road roads[] = {{mvtest::TempFiles::Unnamed, mvtest::TakesUnnamedFiles(dir.path()) ? unnamed : named},
                        {mvtest::TempFiles::NamedOnly, named}};
  for (const Road& road : roads) {
    // Each road starts again from the old three bytes, since the previous road ended with the new
    // content saved.
    mvtest::WriteBytes(path, {1, 2, 3});
    std::vector<int> failedSteps;
    // n counts up until a write gets through. With the named steps, n = 1 to 4 fail at create,
    // write, sync and rename, and n = 5 succeeds; 10 only bounds the loop.
    for (int n = 1; n < 10; ++n) {
      SCOPED_TRACE(n);
      mvtest::FailNthFileStep fail(n, road.temps);
      const int rc = WriteFileAtomic(path.c_str(), text.data(), text.size());
      if (!fail.Failed()) {
        EXPECT_EQ(rc, 0);
        break;
      }
      failedSteps.push_back(fail.FailedStep());
      EXPECT_EQ(rc, -1);
      // The injected failures report ENOSPC, as a full disk does.
      EXPECT_EQ(errno, ENOSPC);
      EXPECT_EQ(mvtest::ReadBytes(path), (std::vector<uint8_t>{1, 2, 3}));
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
    EXPECT_EQ(failedSteps, road.steps) << "the steps, then success";
    EXPECT_EQ(mvtest::ReadBytes(path), std::vector<uint8_t>(text.begin(), text.end()));
  }
}

TEST(NumText, DoublesRoundTripExactlyAndIntegersReadLikeTheProfileReader) {
  for (double d : {0.0, 1.0, 257.0, 0.00390625, 0.1, 1.0 / 3.0, -2.5e-300, 1e17})
    EXPECT_EQ(ParseDoubleC(FormatDoubleC(d).c_str(), nullptr), d) << FormatDoubleC(d);
  EXPECT_EQ(FormatDoubleC(255.0), "255");
  EXPECT_EQ(FormatDoubleC(0.00390625), "0.00390625");
  char* end = nullptr;
  const char* text = "  2.5,7";
  EXPECT_EQ(ParseDoubleC(text, &end), 2.5);
  // Parsing skips the two spaces, reads 2.5 and stops at the comma, five characters in.
  EXPECT_EQ(end, text + 5);
  EXPECT_EQ(ParseLeadingInt(" -12x"), -12);
  // Text with no leading digits gives 0 rather than an error.
  EXPECT_EQ(ParseLeadingInt("x1"), 0);
}

TEST(FileIo, OnlyRegularFilesOpenForReadingAndNothingBlocks) {
  mvtest::TempDir dir;
  const std::string plain = dir.file("plain.bmp");
  mvtest::WriteBytes(plain, {1, 2});
  const std::string fifo = dir.file("fifo.bmp");
  // A FIFO with no writer would block an ordinary open for reading; here it must be refused at
  // once with EINVAL.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = dir.file("link.bmp");
  std::filesystem::create_symlink(plain, link);

  const int fd = OpenRegularFileForRead(link.c_str());
  ASSERT_GE(fd, 0) << "a link to a regular file is that file";
  char bytes[4] = {};
  EXPECT_EQ(::read(fd, bytes, sizeof bytes), 2);
  ::close(fd);

  struct Case { std::string path; int error; };
  // /dev/zero is a character device, not a regular file, so it is refused with EINVAL like the
  // FIFO.
  for (const Case& c : {Case{fifo, EINVAL}, Case{dir.path(), EISDIR}, Case{"/dev/zero", EINVAL},
                        Case{dir.file("missing"), ENOENT}}) {
    SCOPED_TRACE(c.path);
    errno = 0;
    EXPECT_EQ(OpenRegularFileForRead(c.path.c_str()), -1);
    EXPECT_EQ(errno, c.error);
    EXPECT_EQ(FopenRegularFileForRead(c.path.c_str()), nullptr);
  }
  std::FILE* file = FopenRegularFileForRead(plain.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 2u);
  std::fclose(file);
}
