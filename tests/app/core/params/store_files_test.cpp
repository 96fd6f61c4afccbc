/*
 * Tests of the parameter store's files in its data folder. A first start creates default table
 * files for each depth conversion and display table, plus the custom kernel. Files that are too
 * short are replaced and whole ones are kept. Tables and the kernel round-trip through the store's
 * file readers and writers. Names are stored relative to the data folder. Missing, non-finite,
 * pipe, folder and huge files fall back to zero tables or the default kernel. Each test gets a
 * fresh StoreTest folder, and most call AllocDepthLuts first, because the table readers and
 * writers work on Lut pointers that already exist.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "bounded_call.h"

#include "mvparams/lutset.h"
#include "store_fixture.h"

namespace {
// Gives the little-endian bytes of a 256-entry 16-bit table, low byte first; with f(v) = v * 257,
// entry 2 is 514 = 0x0202 and gives the bytes 0x02, 0x02.
std::vector<uint8_t> le16(uint32_t (*f)(uint32_t)) {
  std::vector<uint8_t> out;
  for (uint32_t v = 0; v < 256; ++v) {
    out.push_back(static_cast<uint8_t>(f(v)));
    out.push_back(static_cast<uint8_t>(f(v) >> 8));
  }
  return out;
}

// The inode tells a file replaced by rename from one rewritten in place; the stat result is not
// checked, so a missing path yields the zeroed st_ino.
ino_t inodeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}
}  // namespace

using StoreFiles = StoreTest;

TEST_F(StoreFiles, AFirstStartCreatesTheDataFolderAndEveryDefaultFile) {
  auto store = NewStore();
  EXPECT_EQ(store->DataDir, dir.file("data"));
  EXPECT_EQ(store->IniPath, data("mvopt.ini"));
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.file("data"))) files += e.is_regular_file();
  EXPECT_EQ(files, 8u * 4 + 11 + 1);  // 8 tables per conversion, 11 display tables, the kernel
  // The 8-to-16 default spreads 8-bit input over the full 16-bit range: 255 * 257 = 65535.
  EXPECT_EQ(mvtest::ReadBytes(data("Gray-8To16-0.dat")), le16([](uint32_t v) { return v * 257; }));
  auto narrow = mvtest::ReadBytes(data("Gray-16To8-0.dat"));
  ASSERT_EQ(narrow.size(), 65536u);
  // The 16-to-8 default keeps each entry's high byte, sampled every 97 entries; for example v =
  // 0x1234 gives 0x12.
  for (uint32_t v = 0; v < 65536; v += 97) EXPECT_EQ(narrow[v], v >> 8);
  auto identity = mvtest::ReadBytes(data("CMYK-16To16-3.dat"));
  // 131072 bytes are 65536 entries of 2 bytes; the identity stores entry 0x1234 as 0x34 then 0x12.
  ASSERT_EQ(identity.size(), 131072u);
  EXPECT_EQ(identity[2 * 0x1234], 0x34);
  EXPECT_EQ(identity[2 * 0x1234 + 1], 0x12);
  EXPECT_EQ(mvtest::ReadBytes(data("Disp-IBG-0.dat")).size(), 256u);
  auto kernel = mvtest::ReadBytes(data("customopr.dat"));
  // 20808 bytes are 2601 doubles of 8 bytes each.
  ASSERT_EQ(kernel.size(), 20808u);
  const uint8_t one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};  // 1.0, little-endian
  // Offset 32 is coefficient 4 (32 / 8), the one default coefficient set to 1.0.
  EXPECT_EQ(std::memcmp(kernel.data() + 32, one, 8), 0);
  size_t nonzero = 0;
  for (uint8_t b : kernel) nonzero += b != 0;
  // 1.0 has only two nonzero bytes (0xF0, 0x3F), so a count of exactly 2 proves every other
  // coefficient is zero.
  EXPECT_EQ(nonzero, 2u);
}

// Whole means at least the needed size: 65535 and 20807 are one byte short and get replaced, while
// 65537 (longer) and 256 (exact) stay as written.
TEST_F(StoreFiles, ShortFilesAreReplacedAndWholeOnesKept) {
  std::filesystem::create_directories(dir.file("data"));
  struct Case {
    const char* name;
    size_t size;
    bool kept;
  } cases[] = {{"Gray-16To8-0.dat", 65535, false}, {"RGB-16To8-1.dat", 65537, true},
               {"customopr.dat", 20807, false},    {"Disp-UCR-0.dat", 256, true}};
  for (const auto& c : cases) mvtest::WriteBytes(data(c.name), std::vector<uint8_t>(c.size, 0x77));
  NewStore();
  for (const auto& c : cases) {
    auto bytes = mvtest::ReadBytes(data(c.name));
    EXPECT_EQ(bytes == std::vector<uint8_t>(c.size, 0x77), c.kept) << c.name;
  }
  auto replaced = mvtest::ReadBytes(data("Gray-16To8-0.dat"));
  ASSERT_EQ(replaced.size(), 65536u);
  // The replacement is the 16-to-8 default, the high byte: entry 65535 gives 255, 255 gives 0 and
  // 256 gives 1.
  EXPECT_EQ(replaced[65535], 255);
  EXPECT_EQ(replaced[255], 0);
  EXPECT_EQ(replaced[256], 1);
}

TEST_F(StoreFiles, ADeletedTableIsRecreatedAloneAtTheNextStart) {
  NewStore();
  // A file that is present but holds other content is not reset to its default; only the deleted
  // sibling is rebuilt.
  mvtest::WriteBytes(data("RGB-8To8-0.dat"), std::vector<uint8_t>(256, 9));
  std::filesystem::remove(data("RGB-8To8-1.dat"));
  NewStore();
  auto one = mvtest::ReadBytes(data("RGB-8To8-1.dat"));
  ASSERT_EQ(one.size(), 256u);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(one[v], v);
  EXPECT_EQ(mvtest::ReadBytes(data("RGB-8To8-0.dat")), std::vector<uint8_t>(256, 9));
}

TEST_F(StoreFiles, TablesAndKernelRoundTripAndAreReplacedByRename) {
  auto store = NewStore();
  ASSERT_EQ(store->AllocDepthLuts(), 0);
  tag_DEPTHPRM& r = store->Depth[DepthRGB8To16];
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) static_cast<uint16_t*>(r.Lut[c])[v] = static_cast<uint16_t>(v * 31 + c);
  // The table in memory has already been changed here, yet the file still holds the default,
  // because the record is not valid.
  EXPECT_EQ(store->WriteLutFiles(r), 0);  // not valid: nothing written
  EXPECT_EQ(mvtest::ReadBytes(data("RGB-8To16-2.dat"))[0], 0);
  r.Valid = 1;
  // A changed inode shows the new file was renamed over the old one rather than rewritten in
  // place.
  ino_t before = inodeOf(data("RGB-8To16-2.dat"));
  EXPECT_EQ(store->WriteLutFiles(r), 0);
  EXPECT_NE(inodeOf(data("RGB-8To16-2.dat")), before);
  auto bytes = mvtest::ReadBytes(data("RGB-8To16-2.dat"));
  // Channel 2, entry 100 is 100 * 31 + 2 = 3102 = 0x0C1E, stored as 0x1E then 0x0C.
  EXPECT_EQ(bytes[2 * 100], static_cast<uint8_t>(100 * 31 + 2));
  EXPECT_EQ(bytes[2 * 100 + 1], (100 * 31 + 2) >> 8);

  // A second store reads the files back; 512 bytes are the 256 16-bit entries of each of the three
  // channels.
  auto other = NewStore();
  ASSERT_EQ(other->AllocDepthLuts(), 0);
  EXPECT_EQ(other->ReadLutFiles(other->Depth[DepthRGB8To16]), 0);
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(std::memcmp(other->Depth[DepthRGB8To16].Lut[c], r.Lut[c], 512), 0) << c;

  // Index 2600 is the last of the 2601 coefficients; index 4 keeps its default 1.0 through the
  // round trip.
  store->Custom.Kernel[0] = -0.125;
  store->Custom.Kernel[2600] = 3.5;
  EXPECT_EQ(store->WriteCustomFile(store->Custom), 0);
  EXPECT_EQ(other->ReadCustomFile(other->Custom), 0);
  EXPECT_EQ(other->Custom.Kernel[0], -0.125);
  EXPECT_EQ(other->Custom.Kernel[2600], 3.5);
  EXPECT_EQ(other->Custom.Kernel[4], 1.0);
}

// Two copies of the program over one data folder, a store each. A table or
// kernel a copy writes back as it read it (its depth dialog confirmed, its
// function run, nothing changed) leaves what the other copy saved since;
// one its user changed is saved over it; one it saved stays known as saved.
TEST_F(StoreFiles, TablesAndKernelsWrittenBackUnchangedKeepAnotherCopysEdits) {
  // Both stores start from the same default files, so each one knows the contents it read.
  auto mine = NewStore(), other = NewStore();
  for (clsMovraPrm* s : {mine.get(), other.get()}) {
    ASSERT_EQ(s->AllocDepthLuts(), 0);
    ASSERT_EQ(s->ReadLutFiles(s->Depth[DepthGray8To8]), 0);
    ASSERT_EQ(s->ReadCustomFile(s->Custom), 0);
    s->Depth[DepthGray8To8].Valid = 1;
  }
  auto save = [](clsMovraPrm& s) {
    EXPECT_EQ(s.WriteLutFiles(s.Depth[DepthGray8To8]), 0);
    EXPECT_EQ(s.WriteCustomFile(s.Custom), 0);
  };
  auto table = [](clsMovraPrm& s) { return static_cast<uint8_t*>(s.Depth[DepthGray8To8].Lut[0]); };
  std::memset(table(*other), 0x42, 256);
  other->Custom.Kernel[0] = 0.5;
  save(*other);
  const std::vector<uint8_t> otherTable = mvtest::ReadBytes(data("Gray-8To8-0.dat"));
  const std::vector<uint8_t> otherKernel = mvtest::ReadBytes(data("customopr.dat"));
  ASSERT_EQ(otherTable, std::vector<uint8_t>(256, 0x42));

  // Mine's table and kernel equal what it read, so saving leaves the other copy's 0x42 table and
  // 0.5 kernel on disk.
  save(*mine);
  EXPECT_EQ(mvtest::ReadBytes(data("Gray-8To8-0.dat")), otherTable);
  EXPECT_EQ(mvtest::ReadBytes(data("customopr.dat")), otherKernel);

  // One changed entry makes mine save its whole table and kernel, not a merge: entry 10 returns to
  // mine's 10 and coefficient 0 to 0.0.
  table(*mine)[9] = 7;
  mine->Custom.Kernel[4] = 2.0;
  save(*mine);
  const std::vector<uint8_t> mineTable = mvtest::ReadBytes(data("Gray-8To8-0.dat"));
  ASSERT_EQ(mineTable.size(), 256u);
  EXPECT_EQ(mineTable[9], 7);
  EXPECT_EQ(mineTable[10], 10);
  clsMovraPrm reader(program());
  ASSERT_EQ(reader.ReadCustomFile(reader.Custom), 0);
  EXPECT_EQ(reader.Custom.Kernel[0], 0.0);
  EXPECT_EQ(reader.Custom.Kernel[4], 2.0);

  // Saved by this copy: writing it back again is no change either.
  std::memset(table(*other), 0x43, 256);
  save(*other);
  // Mine's table now equals what mine last saved, not what it read at start, so it counts as
  // unchanged and the other copy's 0x43 stays.
  save(*mine);
  EXPECT_EQ(mvtest::ReadBytes(data("Gray-8To8-0.dat")), std::vector<uint8_t>(256, 0x43));
}

TEST_F(StoreFiles, MissingFilesLeaveTablesAsTheyWereAndCreateNothing) {
  auto store = NewStore();
  ASSERT_EQ(store->AllocDepthLuts(), 0);
  tag_DEPTHPRM& r = store->Depth[DepthCMYK8To8];
  r.LUT_Name = dir.file("elsewhere/CMYK");
  // -301 is what the shown file calls return when the path cannot be used; the tables keep the
  // zeros AllocDepthLuts gave them, where the default CMYK file would have given 200.
  EXPECT_EQ(store->ReadLutFiles(r), -301);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(static_cast<uint8_t*>(r.Lut[c])[200], 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere")));
  store->Custom.Name = dir.file("elsewhere/k.dat");
  EXPECT_EQ(store->ReadCustomFile(store->Custom), -301);
  // Writing the kernel into a missing folder fails too and does not create that folder.
  EXPECT_EQ(store->WriteCustomFile(store->Custom), -301);
  r.Valid = 1;
  EXPECT_EQ(store->WriteLutFiles(r), -301);
  FnFreeLutSet(r.Lut);
  EXPECT_EQ(store->ReadLutFiles(r), 0);  // no tables: nothing to read
}

TEST_F(StoreFiles, WithoutADataFolderTheStoreGoesOnWithItsDefaults) {
  // The constructor does not create the program's folders; it still fills the defaults that later
  // checks read.
  clsMovraPrm store(dir.file("missing/program/movra32"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
  EXPECT_EQ(store.CreateLutFiles(store.Depth[DepthGray8To8]), -301);
  EXPECT_EQ(store.Custom.Kernel[4], 1.0);
  // ReadAll still reports 0 with no data folder and no INI, and the geometric default BorderMethod
  // of 1 stays.
  EXPECT_EQ(store.ReadAll(), 0);
  EXPECT_EQ(store.FuncCommon[30].BorderMethod, 1);
}

TEST_F(StoreFiles, DefaultsAndTheFuncIdTable) {
  auto s = NewStore();
  // The pairs (5, 16) and (4, 48) map to depth kinds, while (3, 16) maps to none, so Common and
  // Record return null for it.
  EXPECT_EQ(clsMovraPrm::DepthKindOf(5, 16), DepthGray16To16);
  EXPECT_EQ(clsMovraPrm::DepthKindOf(4, 48), DepthRGB16To8);
  EXPECT_EQ(s->Common(3, 16), nullptr);
  EXPECT_EQ(s->Record(3, 16), nullptr);
  EXPECT_EQ(s->Common(5, 64), &s->DepthCommon[DepthCMYK16To16]);
  EXPECT_STREQ(clsMovraPrm::SectionOf(3, 24), "DepthRGB8To16");
  EXPECT_STREQ(clsMovraPrm::SectionOf(16), "Robarts");
  EXPECT_EQ(clsMovraPrm::SectionOf(15), nullptr);
  // Function ids can have a record without a section: id 15 has no section name but maps to
  // Rank[3].
  EXPECT_EQ(s->Record(15), &s->Rank[3]);
  EXPECT_EQ(s->Record(22), &s->Edge[6]);
  for (int id : {0, 1, 2, 6, 7, 10, 35, 36, 71}) EXPECT_EQ(s->Common(id), nullptr) << id;
  // Id 70 falls in the UserCommon blocks, and its defaults differ from id 14's BorderMethod of 0.
  EXPECT_EQ(s->Common(70), &s->UserCommon[3][7]);
  EXPECT_EQ(s->Common(70)->BorderMethod, 1);
  EXPECT_EQ(s->Common(70)->WinSize, 1);
  EXPECT_EQ(s->Common(14)->BorderMethod, 0);
  EXPECT_EQ(s->Common(34)->BorderMethod, 1);
  EXPECT_EQ(s->Affine[0].ValueX, 1.0);
  EXPECT_EQ(s->Affine[1].ValueY, 0.0);
  EXPECT_EQ(s->Rank[2].Rank, 5);
  EXPECT_EQ(s->Edge[3].Proc, 1);
  EXPECT_EQ(s->Custom.Name, data("customopr.dat"));
  const tag_DEPTHPRM& d = s->Depth[DepthRGB16To8];
  EXPECT_EQ(d.Code, 6192);
  EXPECT_EQ(d.LutBytes, 65536);
  // The fourth Lines entry of a 16-to-8 RGB record has two rules, the second starting at 65281,
  // just past the editor's InputHi of 65280.
  EXPECT_EQ(d.Lines[3].RuleCount, 2);
  EXPECT_EQ(d.Lines[3].Rule[1].InputLo, 65281u);
  EXPECT_EQ(d.Editor.InputHi, 65280u);
  // An 8-bit output uses eight selectors, so slot 8 stays 0.
  EXPECT_EQ(d.BitSelect[0][7], 17);
  EXPECT_EQ(d.BitSelect[0][8], 0);
  // A gain of 0.00390625 is 1/256; LUT_Name has no channel suffix, since the "-N.dat" part is
  // added per table file.
  EXPECT_EQ(d.LUT_Gain, 0.00390625);
  EXPECT_EQ(d.LUT_Name, data("RGB-16To8"));
  EXPECT_EQ(s->Disp[DepthDispCMYK].Code, 8256);
  EXPECT_EQ(s->Disp[DepthDispCMYK].LUT_Name, data("Disp-64To32"));
}

// Names inside the data folder are kept relative to it; a whole path into a
// data folder that is gone means the current one's file of that name.
TEST_F(StoreFiles, NamesInsideTheDataFolderAreKeptRelativeToIt) {
  auto s = NewStore();
  const struct {
    std::string name, stored;
  } stored[] = {
      {data("Gray-8To8"), "Gray-8To8"},
      {data("sub/k.dat"), "sub/k.dat"},
      {dir.file("k.dat"), dir.file("k.dat")},
      {dir.file("data/../k.dat"), dir.file("data/../k.dat")},
      {"/elsewhere/data/k.dat", "/elsewhere/data/k.dat"},
      {"", ""},
  };
  // StoredName makes names relative only for plain paths inside the current data folder; a path
  // that leaves it through "..", another folder, or an empty name is kept whole.
  for (const auto& c : stored) EXPECT_EQ(s->StoredName(c.name), c.stored) << c.name;

  std::filesystem::create_directories(dir.file("other/data"));
  const struct {
    std::string name, suffix, resolved;
  } resolved[] = {
      {"Gray-8To8", "-0.dat", data("Gray-8To8")},
      {"sub/k.dat", "", data("sub/k.dat")},
      {"/gone/program/data/Gray-8To8", "-0.dat", data("Gray-8To8")},
      {"/gone/program/data/customopr.dat", "", data("customopr.dat")},
      // The current data folder lacks the file: the name stays.
      {"/gone/program/data/Mine", "-0.dat", "/gone/program/data/Mine"},
      // The old folder is still there, or it was no data folder.
      {dir.file("other/data/Gray-8To8"), "-0.dat", dir.file("other/data/Gray-8To8")},
      {"/gone/program/tables/Gray-8To8", "-0.dat", "/gone/program/tables/Gray-8To8"},
      {"", "", ""},
  };
  // The suffix completes the file name that ResolvedName checks in the current data folder;
  // "Gray-8To8" plus "-0.dat" exists there, so the gone folder's name moves to it.
  for (const auto& c : resolved) EXPECT_EQ(s->ResolvedName(c.name, c.suffix), c.resolved) << c.name;
}

// A file the writers could not write is named with the system's reason;
// the INI keys are written all the same.
TEST_F(StoreFiles, FilesThatCannotBeWrittenAreNamed) {
  auto s = NewStore();
  ASSERT_EQ(s->AllocDepthLuts(), 0);
  s->Custom.Name = dir.file("gone/k.dat");
  s->FuncCommon[27].Used = 1;
  tag_DEPTHPRM& r = s->Depth[DepthGray8To8];
  r.LUT_Name = dir.file("gone/Gray");
  r.Valid = 1;
  s->DepthCommon[DepthGray8To8].Used = 1;
  // WriteAll reports 0 even though both files failed; the failures are collected for
  // WriteFailureText instead.
  EXPECT_EQ(s->WriteAll(), 0);
  const std::string reason = std::strerror(ENOENT);
  // Each failed file appears as its full path, the table's with "-0.dat" added, followed by the
  // system's reason, all separated by blank lines, with the table before the kernel.
  EXPECT_EQ(s->WriteFailureText(),
            dir.file("gone/Gray-0.dat") + "\n\n" + reason + "\n\n" + dir.file("gone/k.dat") + "\n\n" + reason);
  EXPECT_NE(IniText().find("Name=" + dir.file("gone/k.dat")), std::string::npos);
  // Everything written: nothing to say.
  s->Custom.Name = data("customopr.dat");
  r.LUT_Name = data("Gray-8To8");
  EXPECT_EQ(s->WriteAll(), 0);
  // A later WriteAll with every file written leaves the text empty, so earlier failures are not
  // kept.
  EXPECT_EQ(s->WriteFailureText(), "");
}

namespace {
// The kernel file's bytes for 2601 coefficients.
std::vector<uint8_t> kernelBytes(const std::vector<double>& kernel) {
  // Each double's bits are written low byte first, the layout the first-start test checked at
  // offset 32.
  std::vector<uint8_t> bytes(kernel.size() * 8);
  for (size_t i = 0; i < kernel.size(); ++i) {
    uint64_t bits;
    std::memcpy(&bits, &kernel[i], 8);
    for (int b = 0; b < 8; ++b) bytes[8 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
  }
  return bytes;
}

// The default kernel is 1.0 at coefficient 4 and 0.0 in every other of the kKernelRoom
// coefficients.
bool isDefaultKernel(const tag_CUSTOMPRM& r) {
  for (int i = 0; i < kKernelRoom; ++i)
    if (r.Kernel[i] != (i == 4 ? 1.0 : 0.0)) return false;
  return true;
}
}  // namespace

// A kernel file holding a NaN or an infinity is damaged: the default kernel
// serves, as for a file too short, so no cell of the dialog shows "nan".
TEST_F(StoreFiles, AKernelFileWithANonFiniteValueGivesTheDefaultKernel) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int index;
    double value;
  } cases[] = {{0, nan}, {4, inf}, {2600, -inf}, {100, std::numeric_limits<double>::signaling_NaN()}, {7, -nan}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    std::vector<double> kernel(kKernelRoom, 0.5);
    kernel[static_cast<size_t>(c.index)] = c.value;
    std::filesystem::create_directories(dir.file("data"));
    mvtest::WriteBytes(data("customopr.dat"), kernelBytes(kernel));
    auto store = NewStore();
    store->ReadAll();
    // One bad value rejects the whole file, not just that coefficient.
    EXPECT_TRUE(isDefaultKernel(store->Custom));
  }
  // Finite values of any size load as they are.
  std::vector<double> kernel(kKernelRoom, 0.5);
  // The largest double and a negative denormal are finite, so they must load bit for bit.
  kernel[3] = std::numeric_limits<double>::max();
  kernel[5] = -std::numeric_limits<double>::denorm_min();
  mvtest::WriteBytes(data("customopr.dat"), kernelBytes(kernel));
  auto store = NewStore();
  store->ReadAll();
  EXPECT_EQ(std::vector<double>(store->Custom.Kernel, store->Custom.Kernel + kKernelRoom), kernel);
}

// Table and kernel files named in the INI that are named pipes or folders
// are refused at once: the start goes on with those tables zero (as for a
// missing file) and the default kernel; the other tables are read.
TEST_F(StoreFiles, PipesAndFoldersNamedInTheIniDoNotHoldUpTheStart) {
  std::filesystem::create_directories(dir.file("pipes"));
  // Opening a FIFO for reading blocks until a writer appears, so a reader that opened it would
  // hang without the release that ReturnsWithin calls.
  ASSERT_EQ(::mkfifo(dir.file("pipes/T-0.dat").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.file("pipes/K.dat").c_str(), 0600), 0);
  std::filesystem::create_directories(dir.file("folders/T-0.dat"));
  std::filesystem::create_directories(dir.file("folders/K.dat"));
  auto release = [&] {
    mvtest::ReleasePipe(dir.file("pipes/T-0.dat"));
    mvtest::ReleasePipe(dir.file("pipes/K.dat"));
  };
  for (const std::string& base : {dir.file("pipes"), dir.file("folders")}) {
    SCOPED_TRACE(base);
    // The reader looks for base + "/T-0.dat", the pipe or folder made above, for the Gray 8-to-8
    // table.
    WriteIni("[DepthGray8To8]\nLUT_Name=" + base + "/T\n[Custom]\nName=" + base + "/K.dat\n");
    auto store = NewStore();
    ASSERT_EQ(store->AllocDepthLuts(), 0);
    EXPECT_TRUE(mvtest::ReturnsWithin(std::chrono::seconds(20), [&] { store->ReadAll(); }, release));
    const auto* table = static_cast<const uint8_t*>(store->Depth[DepthGray8To8].Lut[0]);
    EXPECT_EQ(std::vector<uint8_t>(table, table + 256), std::vector<uint8_t>(256, 0));
    // The kernel name from the INI is kept even though its file was refused.
    EXPECT_EQ(store->Custom.Name, base + "/K.dat");
    EXPECT_TRUE(isDefaultKernel(store->Custom));
    // The other tables still come from their default files: Gray 8-to-16 entry 2 is 514.
    EXPECT_EQ(static_cast<uint16_t*>(store->Depth[DepthGray8To16].Lut[0])[2], 514);
    // The tables are freed before the next base folder allocates them again.
    store->FreeDepthLuts();
  }
  // The refused pipe is not replaced by a default kernel file.
  EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipes/K.dat")));
}

// Huge table and kernel files (the default ones grown to 1 GB) cost no more
// than one table and one kernel.
TEST_F(StoreFiles, HugeFilesAreReadOnlyAsFarAsATableOrTheKernelReaches) {
  NewStore();
  for (const char* name : {"Gray-16To16-0.dat", "customopr.dat"})
    ASSERT_EQ(::truncate(data(name).c_str(), off_t{1} << 30), 0);  // 1 GB, sparse
  auto store = NewStore();
  ASSERT_EQ(store->AllocDepthLuts(), 0);
  int64_t growth = 0;
  EXPECT_TRUE(mvtest::ReturnsWithin(std::chrono::seconds(20), [&] {
    growth = mvtest::PeakGrowth([&] { store->ReadAll(); });
  }));
  // Growth must stay under 32 MiB, so the 1 GB files cannot have been read whole.
  EXPECT_LT(growth, 32 << 20) << "bytes of peak memory";
  // Entry 1234 still matches the identity, so the leading bytes the table needs were read.
  EXPECT_EQ(static_cast<uint16_t*>(store->Depth[DepthGray16To16].Lut[0])[1234], 1234);
  EXPECT_TRUE(isDefaultKernel(store->Custom));
  store->FreeDepthLuts();
}
