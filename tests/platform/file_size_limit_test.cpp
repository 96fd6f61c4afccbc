// Whole-file writes under a file size limit (ulimit -f), in a process that
// ignores SIGXFSZ as the program does: content past the limit fails with
// EFBIG on every road (a new file that takes the target's place, with an
// unnamed or a named temporary file, or a file with two names written in
// place), the old file stays as it was and nothing is left beside it.
// Content of exactly the limit still saves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "failure_injection.h"
#include "file_size_limit.h"
#include "mvplatform/fileio.h"
#include "reference_tools.h"

namespace {
using mvtest::TempFiles;

constexpr size_t kLimit = 150000;  // more than two of the writer's buffers
const std::vector<uint8_t> kOld = {'o', 'l', 'd'};

// What is at the target before the save.
enum class Before { Nothing, OneName, TwoNames };

struct Road {
  const char* name;
  Before before;
};
const Road kRoads[] = {{"NewName", Before::Nothing}, {"FileWithOneName", Before::OneName},
                       {"FileWithTwoNames", Before::TwoNames}};

struct Outcome {
  int rc;
  int error;
};

// The two ways to write a whole file: in one call, or in pieces that go
// through the writer's buffer and reach the disk before the commit.
struct Call {
  const char* name;
  Outcome (*save)(const std::string& path, const std::vector<uint8_t>& content);
};

Outcome InOneCall(const std::string& path, const std::vector<uint8_t>& content) {
  errno = 0;
  const int rc = WriteFileAtomic(path.c_str(), content.data(), content.size());
  return {rc, errno};
}

Outcome InPieces(const std::string& path, const std::vector<uint8_t>& content) {
  errno = 0;
  AtomicFile* file = AtomicFileBegin(path.c_str());
  if (file == nullptr) return {-1, errno};
  for (size_t at = 0; at < content.size(); at += 1000) {
    if (AtomicFileWrite(file, content.data() + at, std::min<size_t>(1000, content.size() - at)) != 0) {
      const int error = errno;
      AtomicFileAbandon(file);
      return {-1, error};
    }
  }
  const int rc = AtomicFileCommit(file);
  return {rc, errno};
}

const Call kCalls[] = {{"WriteFileAtomic", InOneCall}, {"AtomicFileInPieces", InPieces}};

const char* NameOf(TempFiles temps) { return temps == TempFiles::Unnamed ? "Unnamed" : "NamedOnly"; }

TEST(FileSizeLimit, ASavePastTheLimitFailsWithEfbigAndLeavesTheFolderAsItWas) {
  for (const Road& road : kRoads)
    for (TempFiles temps : {TempFiles::Unnamed, TempFiles::NamedOnly})
      for (const Call& call : kCalls)
        for (size_t bytes : {kLimit + 1, 3 * kLimit, kLimit}) {
          SCOPED_TRACE(std::string(road.name) + ", " + NameOf(temps) + ", " + call.name + ", " +
                       std::to_string(bytes) + " bytes");
          mvtest::TempDir dir;
          const std::string path = dir.file("save.dat");
          const std::string other = dir.file("other.dat");
          if (road.before != Before::Nothing) {
            mvtest::WriteBytes(path, kOld);
            ASSERT_TRUE(mvtest::AgeFile(path));
          }
          if (road.before == Before::TwoNames) {
            ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
          }
          const int64_t modified = mvtest::ModifiedNs(path);
          const std::set<std::string> names = mvtest::FileNames(dir.path());
          std::vector<uint8_t> content(bytes);
          for (size_t i = 0; i < bytes; ++i) content[i] = static_cast<uint8_t>(i * 7 + 1);

          const mvtest::FailNthFileStep kind(0, temps);
          const std::optional<Outcome> outcome = mvtest::RunInChild<Outcome>(
              [] { return mvtest::LimitFileSizeForGood(kLimit); }, [&] { return call.save(path, content); });
          ASSERT_TRUE(outcome.has_value()) << "the writer did not answer: killed by SIGXFSZ?";

          if (bytes <= kLimit) {
            EXPECT_EQ(outcome->rc, 0) << std::strerror(outcome->error);
            EXPECT_EQ(mvtest::ReadBytes(path), content);
            std::set<std::string> after = names;
            after.insert("save.dat");
            EXPECT_EQ(mvtest::FileNames(dir.path()), after);
            continue;
          }
          EXPECT_EQ(outcome->rc, -1);
          EXPECT_EQ(outcome->error, EFBIG) << std::strerror(outcome->error);
          EXPECT_EQ(mvtest::FileNames(dir.path()), names) << "a file was left beside the target";
          if (road.before == Before::Nothing) continue;
          EXPECT_EQ(mvtest::ReadBytes(path), kOld) << "the old file changed";
          EXPECT_EQ(mvtest::ModifiedNs(path), modified) << "the old file's time moved";
          if (road.before == Before::TwoNames) {
            struct stat one {};
            struct stat two {};
            ASSERT_EQ(::stat(path.c_str(), &one), 0);
            ASSERT_EQ(::stat(other.c_str(), &two), 0);
            EXPECT_EQ(one.st_ino, two.st_ino) << "the two names are no longer one file";
          }
        }
}

}  // namespace
