// Saves interrupted at any write: every file the program writes is written
// once for each point at which the disk can fail (the n-th step of a
// whole-file write, with an unnamed temporary file and with a named one,
// and a file size limit at every few bytes), until a save meets no
// failure. A failed save leaves the old file as it was and no temporary
// file beside it, and says so.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "failure_injection.h"
#include "file_size_limit.h"
#include "frontends_fixture.h"
#include "mvplatform/csvfile.h"
#include "mvplatform/ini.h"
#include "reference_tools.h"

namespace {
using namespace frontendstest;
using mvtest::FileSizeLimit;

class InterruptedSave : public FrontEndsTest {
 protected:
  // One writer of the program: `save` writes `path` (which holds the old
  // file) and answers whether it says it succeeded.
  struct Writer {
    std::string name;
    std::string path;
    std::function<bool()> save;
  };

  // The old file in place, the folder's listing, then saves with the n-th
  // failure until one succeeds. `inject` installs the failure for n and
  // answers whether it came.
  // `mustFail`: the writer meets at least one failure (a save that needs
  // no memory block of its own meets none under memory failures).
  void Sweep(const Writer& w, const std::function<bool(int n, const std::function<bool()>&)>& inject,
             bool mustFail = true) {
    SCOPED_TRACE(w.name);
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE("failure " + std::to_string(n));
      mvtest::WriteBytes(w.path, kOld);
      const std::set<std::string> before = mvtest::FileNames(fs::path(w.path).parent_path());
      bool saved = false;
      const bool failed = inject(n, [&] { return saved = w.save(); });
      if (!failed) {
        EXPECT_TRUE(saved) << "a save without a failure succeeds";
        EXPECT_NE(mvtest::ReadBytes(w.path), kOld);
        break;
      }
      EXPECT_FALSE(saved) << "a failed write is never a success";
      EXPECT_EQ(mvtest::ReadBytes(w.path), kOld) << "the old file changed";
      EXPECT_EQ(mvtest::FileNames(fs::path(w.path).parent_path()), before) << "a file was left behind";
      if (HasFailure()) return;
    }
    if (mustFail) {
      EXPECT_GT(n, 1) << "no write was ever refused";
    }
  }

  // The n-th disk step fails, with the temporary files of a file system
  // that makes unnamed ones, or of one that makes only named ones.
  template <mvtest::TempFiles temps>
  static bool FailStep(int n, const std::function<bool()>& save) {
    mvtest::FailNthFileStep fail(n, temps);
    save();
    return fail.Failed();
  }
  using Inject = bool (*)(int, const std::function<bool()>&);

  static bool FailAllocation(int n, const std::function<bool()>& save) {
    mvtest::FailNthAllocation fail(n);
    save();
    return fail.Failed();
  }

  // A file size limit of `bytes`: writes past it fail (EFBIG) as on a full
  // disk. The sweeps raise it until it no longer stops the save.
  static bool LimitSizeTo(rlim_t bytes, const std::function<bool()>& save) {
    bool saved;
    {
      FileSizeLimit limit(bytes);
      saved = save();
    }
    return !saved;
  }
  // Limits of 0, 16, 32, 48, ... bytes: images reach the disk in pieces.
  static bool LimitEveryFewBytes(int n, const std::function<bool()>& save) {
    return LimitSizeTo(static_cast<rlim_t>(16 * (n - 1)), save);
  }
  // Limits of 0, 32, 64, 128, ... bytes: for the settings, tables, kernels
  // and CSV files, which are written in one piece.
  static bool LimitDoubling(int n, const std::function<bool()>& save) {
    return LimitSizeTo(n == 1 ? 0 : rlim_t{8} << n, save);
  }

  // Every way a save is cut short: a disk step with either kind of
  // temporary file, or a file size limit.
  static constexpr Inject kImageInterruptions[] = {FailStep<mvtest::TempFiles::Unnamed>,
                                                   FailStep<mvtest::TempFiles::NamedOnly>, LimitEveryFewBytes};
  static constexpr Inject kFileInterruptions[] = {FailStep<mvtest::TempFiles::Unnamed>,
                                                  FailStep<mvtest::TempFiles::NamedOnly>, LimitDoubling};

  // The document's save of the current image: on failure one message (the
  // write failure, or with `memory` the memory message where a whole buffer
  // could not be had) and the file name kept; the image is never changed.
  Writer DocumentSave(int format, int type, bool memory = false) {
    const std::string path = Path((std::to_string(type) + kFormatSuffix[format]).c_str());
    return {"type " + std::to_string(type) + kFormatSuffix[format], path, [this, path, format, memory] {
              recorder.Clear();
              const std::vector<uint8_t> pixels = Rows(*doc->Current()->GetMain());
              const int type = doc->Current()->GetMain()->GetType();
              const int rc = front->SaveFile(path, format);
              if (rc != 0) {
                const std::vector<std::string> writeFailure{"ファイルのセーブできませんでした。(-321)"};
                const std::vector<std::string> noMemory{"メモリ容量が不足しています。(-201)"};
                if (memory && rc == -201) {
                  EXPECT_EQ(recorder.texts(), noMemory);
                } else if (!writtenInPlace_) {
                  EXPECT_EQ(recorder.texts(), writeFailure);
                }
                EXPECT_EQ(doc->FileName, "/before.bmp");
              }
              EXPECT_EQ(Rows(*doc->Current()->GetMain()), pixels) << "the image changed";
              EXPECT_EQ(doc->Current()->GetMain()->GetType(), type);
              return rc == 0;
            }};
  }

  void Load(int type) {
    const int bits = type == 16 || type == 48 || type == 64 ? 16 : 8;
    const int channels = type == 1 ? 1 : type / bits;
    CMovraImg image = Pattern(11, 7, bits, channels == 1 ? 0 : channels == 3 ? 3 : 5, type);
    if (type == 1)
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 11; ++x) image.RowPtr(y)[x] = (x + y) % 3 ? 255 : 0;
    image.SetType(type);
    FreshDocument();  // the sweep before left its saves' names behind
    StartWith(image);
  }

  // Saves over files written in place check their messages themselves.
  bool writtenInPlace_ = false;
};

TEST_F(InterruptedSave, ImageFilesOfEveryType) {
  struct Row {
    int format;
    std::vector<int> types;
  };
  const Row rows[] = {{0, {8, 16, 24, 32, 48, 64}}, {1, {1, 8, 24}}, {2, {1, 8, 16, 24, 32, 48, 64}}};
  for (const Row& row : rows)
    for (int type : row.types) {
      for (Inject inject : kImageInterruptions) {
        Load(type);
        Sweep(DocumentSave(row.format, type), inject);
      }
      if (HasFailure()) return;
    }
}

// A file with two names is written in place: a failure before its first
// byte changes (the disk space for the whole file could not be had, or the
// first write over the old bytes failed) leaves it as it was under both
// names, its modification time included, and says only that the save
// failed; a failure after that is told with a line that the file was left
// incomplete, never taken for a save. On a file system that cannot reserve
// space, the part past the old end is written and flushed first. Nothing is
// left beside the file either way.
TEST_F(InterruptedSave, ImageFilesWrittenInPlace) {
  const std::string refused = "ファイルのセーブできませんでした。(-321)";
  const std::string incomplete = refused + "\n保存先のファイルは途中まで書き換えられ、不完全なままです。";
  writtenInPlace_ = true;
  for (const auto reservations : {mvtest::Reservations::Available, mvtest::Reservations::Unavailable})
    for (int format : {0, 1, 2}) {
      const bool reserves = reservations == mvtest::Reservations::Available;
      SCOPED_TRACE(reserves ? "space reserved" : "no reservations");
      Load(24);
      const Writer w = DocumentSave(format, 24);
      SCOPED_TRACE(w.name);
      const std::string other = w.path + ".other";
      std::vector<int> failedSteps;
      const size_t beforeChange = reserves ? 2 : 4;
      for (int n = 1; n < 10; ++n) {
        SCOPED_TRACE("failure " + std::to_string(n));
        fs::remove(other);
        mvtest::WriteBytes(w.path, kOld);
        fs::create_hard_link(w.path, other);
        mvtest::AgeFile(w.path);
        const mvtest::FileTimes times = mvtest::TimesOf(w.path);
        const std::set<std::string> before = mvtest::FileNames(root.string());
        bool saved = false;
        mvtest::FileTimes after{};
        {
          mvtest::FailNthFileStep fail(n, mvtest::TempFiles::Unnamed, reservations);
          saved = w.save();
          after = mvtest::TimesOf(w.path);
          if (!fail.Failed()) {
            EXPECT_TRUE(saved);
            break;
          }
          failedSteps.push_back(fail.FailedStep());
        }
        EXPECT_FALSE(saved) << "a failed write is never a success";
        if (failedSteps.size() <= beforeChange) {
          EXPECT_EQ(after, times) << "a refused save moved the times";
          EXPECT_EQ(mvtest::ReadBytes(w.path), kOld);
          EXPECT_EQ(recorder.texts(), std::vector<std::string>{refused});
        } else {
          EXPECT_EQ(recorder.texts(), std::vector<std::string>{incomplete});
        }
        EXPECT_EQ(mvtest::ReadBytes(other), mvtest::ReadBytes(w.path)) << "one file, two names";
        EXPECT_EQ(mvtest::FileNames(root.string()), before) << "a file was left behind";
      }
      const std::vector<int> steps =
          reserves ? std::vector<int>{FILE_STEP_RESERVE, FILE_STEP_OVERWRITE, FILE_STEP_SYNC}
                   : std::vector<int>{FILE_STEP_RESERVE, FILE_STEP_WRITE, FILE_STEP_SYNC, FILE_STEP_OVERWRITE,
                                      FILE_STEP_SYNC};
      EXPECT_EQ(failedSteps, steps);
      EXPECT_NE(mvtest::ReadBytes(w.path), kOld);
      EXPECT_EQ(mvtest::ReadBytes(other), mvtest::ReadBytes(w.path));
      // A file size limit below the image's is met before the first byte
      // changes too.
      const std::vector<uint8_t> saved = mvtest::ReadBytes(w.path);
      doc->FileName = "/before.bmp";
      {
        FileSizeLimit limit(16);
        EXPECT_FALSE(w.save());
      }
      EXPECT_EQ(mvtest::ReadBytes(w.path), saved);
      if (HasFailure()) return;
    }
}

// Memory that runs out at any allocation of a save: the save fails with its
// message, the image and the old file stay as they were.
TEST_F(InterruptedSave, ImageFilesUnderMemoryFailure) {
  struct Row {
    int format;
    std::vector<int> types;
  };
  const Row rows[] = {{0, {8, 16, 24, 32, 48, 64}}, {1, {1, 8, 24}}, {2, {1, 8, 16, 24, 32, 48, 64}}};
  for (const Row& row : rows)
    for (int type : row.types) {
      Load(type);
      Sweep(DocumentSave(row.format, type, true), FailAllocation, false);
      if (HasFailure()) return;
    }
}

TEST_F(InterruptedSave, SettingsTablesKernelAndResultFiles) {
  // A depth record confirmed in its dialog (its tables are written), every
  // section used.
  ASSERT_EQ(prm->AllocDepthLuts(), 0);
  tag_DEPTHPRM& gray = prm->Depth[DepthGray8To8];
  gray.Valid = 1;
  gray.LUT_Name = Path("table");
  prm->Custom.Name = Path("kernel.dat");
  for (tag_OPTCOMMON& block : prm->FuncCommon) block.Used = 1;
  prm->DepthCommon[DepthGray8To8].Used = 1;
  const Writer writers[] = {
      {"parameter INI", prm->IniPath,
       [this, &gray] {
         // Only the INI reaches the disk here: the table and kernel files
         // have writers of their own below.
         gray.Valid = 0, prm->FuncCommon[27].Used = 0;
         const bool saved = prm->WriteAll() == 0;
         gray.Valid = 1, prm->FuncCommon[27].Used = 1;
         IniDiscard(prm->IniPath.c_str());  // the pending writes of a failed flush
         return saved;
       }},
      // Each save carries an edit: a table or kernel the store wrote and
      // that is written back unchanged is left as the disk has it.
      {"look-up-table file", Path("table-0.dat"),
       [this, &gray] {
         ++static_cast<uint8_t*>(gray.Lut[0])[0];
         return prm->WriteLutFiles(gray) == 0;
       }},
      {"kernel file", Path("kernel.dat"),
       [this] {
         prm->Custom.Kernel[0] += 1.0;
         return prm->WriteCustomFile(prm->Custom) == 0;
       }},
      {"program INI", env->IniPath,
       [this] {
         env->WriteOption();
         env->WriteRawDesc();
         const bool saved = IniFlush(env->IniPath.c_str()) == 0;
         IniDiscard(env->IniPath.c_str());
         return saved;
       }},
      {"CSV file", Path("result.csv"), [this] { return CsvFileWrite(Path("result.csv"), "値,1\n2,3\n") == 0; }},
  };
  for (const Writer& w : writers)
    for (Inject inject : kFileInterruptions) {
      Sweep(w, inject);
      if (HasFailure()) return;
    }
}

}  // namespace
