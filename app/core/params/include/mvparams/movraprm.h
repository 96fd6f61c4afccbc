// The parameter store: the options of every processing function, kept from
// one run to the next (in memory) and from one start to the next (the
// parameter INI data/mvopt.ini, the look-up-table files and customopr.dat).
#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "mv/export.h"
#include "mv/optcommon.h"
#include "mvparams/prmrecords.h"

// The twelve depth and tone kinds, in the order of the INI and the table
// allocation.
enum DepthKind {
  DepthGray8To8, DepthGray8To16, DepthGray16To8, DepthGray16To16,
  DepthRGB8To8, DepthRGB8To16, DepthRGB16To8, DepthRGB16To16,
  DepthCMYK8To8, DepthCMYK8To16, DepthCMYK16To8, DepthCMYK16To16,
  DepthKindCount
};
// The six display tables.
enum DisplayKind { DepthDispGray, DepthDispRGB, DepthDispCMYK, DepthDispUCR, DepthDispBG, DepthDispIBG, DisplayKindCount };

constexpr int kFirstUserFuncId = 39;  // plug-in function 39 + 8 * slot + entry
constexpr int kLastFuncId = 70;

// What a FuncId (with the image type for FuncId 3 to 5) has in the store.
enum class PrmRecordKind {
  None, Depth, ChMixer, Mono, Ave, Rank, Edge, Morph, Custom, ReCanvas, DeInterlace, Affine, AnalyLoc, AnalyCol
};

class MV_CLASS_EXPORT clsMovraPrm {
 public:
  // Paths from the program's own path; creates the data folder; SetDefaults.
  explicit clsMovraPrm(const std::string& programPath);
  ~clsMovraPrm();
  clsMovraPrm(const clsMovraPrm&) = delete;
  clsMovraPrm& operator=(const clsMovraPrm&) = delete;

  // Every block and record to its default, then the default table files and
  // kernel file where they are missing or short.
  void SetDefaults();

  // Tables of the twelve depth records / six display records: 0, or -201
  // (and no tables at all) when one cannot be had.
  int AllocDepthLuts();
  int AllocDisplayLuts();
  void FreeDepthLuts();
  void FreeDisplayLuts();

  // The parameter INI. Readers clamp what they read to each field's domain.
  // Writers write only used blocks and save the INI once at the end; they
  // return 0, or -1 when the INI could not be saved (errno then tells why).
  int ReadAll();
  int WriteAll();
  int ReadDisplaySections();
  int WriteDisplaySections();
  // Saves the parameter INI; a failure joins WriteFailures. 0 or -1.
  int FlushIni();

  // Common keys of one section.
  int ReadPostProc(tag_OPTCOMMON& block, const char* section, const std::string& iniPath);
  int WritePostProc(const tag_OPTCOMMON& block, const char* section, const std::string& iniPath);
  // Section readers and writers (block and record of one section). A writer
  // returns 997 without touching anything when the block is not used.
  int ReadDepthSection(const char* section, tag_OPTCOMMON& block, tag_DEPTHPRM& record);
  int WriteDepthSection(const char* section, const tag_OPTCOMMON& block, const tag_DEPTHPRM& record);
  int ReadMonoSection(const char* section, tag_OPTCOMMON& block, tag_MONOPRM& record);
  int WriteMonoSection(const char* section, const tag_OPTCOMMON& block, const tag_MONOPRM& record);
  int ReadChMixerSection(const char* section, tag_OPTCOMMON& block, tag_CHMIXPRM& record);
  int WriteChMixerSection(const char* section, const tag_OPTCOMMON& block, const tag_CHMIXPRM& record);
  int ReadAveSection(const char* section, tag_OPTCOMMON& block, tag_AVEPRM& record);
  int WriteAveSection(const char* section, const tag_OPTCOMMON& block, const tag_AVEPRM& record);
  int ReadRankSection(const char* section, tag_OPTCOMMON& block, tag_RANKPRM& record);
  int WriteRankSection(const char* section, const tag_OPTCOMMON& block, const tag_RANKPRM& record);
  int ReadEdgeSection(const char* section, tag_OPTCOMMON& block, tag_EDGEPRM& record);
  int WriteEdgeSection(const char* section, const tag_OPTCOMMON& block, const tag_EDGEPRM& record);
  int ReadMorphSection(const char* section, tag_OPTCOMMON& block, tag_MORPHPRM& record);
  int WriteMorphSection(const char* section, const tag_OPTCOMMON& block, const tag_MORPHPRM& record);
  int ReadCustomSection(const char* section, tag_OPTCOMMON& block, tag_CUSTOMPRM& record);
  int WriteCustomSection(const char* section, const tag_OPTCOMMON& block, const tag_CUSTOMPRM& record);
  int ReadReCanvasSection(const char* section, tag_OPTCOMMON& block, tag_RECANVASPRM& record);
  int WriteReCanvasSection(const char* section, const tag_OPTCOMMON& block, const tag_RECANVASPRM& record);
  int ReadDeInterlaceSection(const char* section, tag_OPTCOMMON& block, tag_DEINTERPRM& record);
  int WriteDeInterlaceSection(const char* section, const tag_OPTCOMMON& block, const tag_DEINTERPRM& record);
  int ReadAffineSection(const char* section, tag_OPTCOMMON& block, tag_AFFINEPRM& record);
  int WriteAffineSection(const char* section, const tag_OPTCOMMON& block, const tag_AFFINEPRM& record);
  int ReadAnalyLocSection(const char* section, tag_OPTCOMMON& block, tag_ANALYLOCPRM& record);
  int WriteAnalyLocSection(const char* section, const tag_OPTCOMMON& block, const tag_ANALYLOCPRM& record);
  int ReadAnalyColSection(const char* section, tag_OPTCOMMON& block, tag_ANALYCOLPRM& record);
  int WriteAnalyColSection(const char* section, const tag_OPTCOMMON& block, const tag_ANALYCOLPRM& record);

  // Table and kernel files. 0, -201 (no memory) or -301 (a file could not be
  // opened or written). Files are replaced through a temporary and a rename;
  // a file that could not be written is added to WriteFailures.
  int CreateLutFiles(const tag_DEPTHPRM& record);
  int CheckCustomFile(const tag_CUSTOMPRM& record);
  int ReadLutFiles(tag_DEPTHPRM& record);
  int WriteLutFiles(const tag_DEPTHPRM& record);
  int ReadCustomFile(tag_CUSTOMPRM& record);
  int WriteCustomFile(const tag_CUSTOMPRM& record);

  // LUT_Name and the kernel Name as the INI holds them: a name inside the
  // data folder relative to it, any other name as it is.
  std::string StoredName(const std::string& name) const;
  // The name a stored one means now: a relative name lies in the data folder;
  // a whole path into a "data" folder that no longer exists means the current
  // data folder's file of that name when that file (the name followed by
  // `probeSuffix`) is there; any other name is kept.
  std::string ResolvedName(const std::string& name, const std::string& probeSuffix) const;

  // The table and kernel files the last WriteAll or WriteDisplaySections
  // could not write, with errno.
  struct FileFailure {
    std::string path;
    int error;
    bool leftIncomplete = false;  // written in part: the file is no longer what it was
  };
  std::vector<FileFailure> WriteFailures;  // the INI files' own failures too
  // The text that names each of them with the system's reason (the path, an
  // empty line, the reason, and a line where the file was left incomplete),
  // for one message; empty when every file was written.
  std::string WriteFailureText() const;

  // FuncId look-ups. imageType (8, 16, 24, 32, 48, 64) picks the depth kind
  // for FuncId 3 to 5. Null, None, -1 or nullptr where the function has none.
  static int DepthKindOf(int funcId, int imageType);
  static PrmRecordKind RecordKindOf(int funcId, int imageType = 0);
  static const char* SectionOf(int funcId, int imageType = 0);
  tag_OPTCOMMON* Common(int funcId, int imageType = 0);
  // The record as its kind says (cast to the tag_ type of RecordKindOf).
  void* Record(int funcId, int imageType = 0);

  // Paths.
  std::string IniPath;     // data/mvopt.ini
  std::string ProgramDir;  // folder of the program
  std::string DataDir;     // ProgramDir/data

  // Blocks.
  tag_OPTCOMMON DepthCommon[DepthKindCount];
  tag_OPTCOMMON DispCommon[DisplayKindCount];
  tag_OPTCOMMON FuncCommon[kFirstUserFuncId];  // by FuncId 8..38; ids without a block stay unused
  tag_OPTCOMMON UserCommon[4][8];              // plug-in blocks [slot][entry]

  // Records.
  tag_DEPTHPRM Depth[DepthKindCount];
  tag_DEPTHPRM Disp[DisplayKindCount];
  tag_CHMIXPRM ChMixer;
  tag_MONOPRM Mono;
  tag_AVEPRM Ave;
  tag_RANKPRM Rank[4];      // FuncId 12 to 15
  tag_EDGEPRM Edge[7];      // FuncId 16 to 22
  tag_MORPHPRM Morph[4];    // FuncId 23 to 26
  tag_CUSTOMPRM Custom;
  tag_RECANVASPRM ReCanvas;
  tag_DEINTERPRM DeInterlace;
  tag_AFFINEPRM Affine[5];  // FuncId 30 to 34
  tag_ANALYLOCPRM AnalyLoc;
  tag_ANALYCOLPRM AnalyCol;

 private:
  // Writes a table or kernel file unless this store last read or wrote
  // those very bytes there: a table its user did not change keeps what
  // another copy of the program may have saved since. 0, or -1 (errno).
  int WriteKnownFile(const std::string& path, std::vector<uint8_t> bytes);
  // The bytes each table and kernel file held as this store last read or
  // wrote it, by path.
  std::map<std::string, std::vector<uint8_t>> knownFiles_;
  // A table's or kernel's file: its record and channel.
  using FileSlot = std::pair<const void*, int>;
  // Writes the file of a slot as WriteKnownFile does; a failure joins
  // WriteFailures, and the bytes wait in unsavedFiles_.
  int WriteStoreFile(FileSlot slot, const std::string& path, std::vector<uint8_t> bytes);
  // Writes again the files whose last write failed and that this save did
  // not write anew; a failure joins WriteFailures.
  void WriteUnsavedFiles();
  // Each slot's file whose last write failed: it waits for the next save or
  // the close. A write of the slot anew, under any name, takes its place.
  struct UnsavedFile {
    std::string path;
    std::vector<uint8_t> bytes;
  };
  std::map<FileSlot, UnsavedFile> unsavedFiles_;
};

// Section names of the depth kinds and display tables.
MV_CLASS_EXPORT const char* DepthSectionName(int kind);
MV_CLASS_EXPORT const char* DisplaySectionName(int kind);
