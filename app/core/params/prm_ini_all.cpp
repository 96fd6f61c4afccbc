// Reading and writing every section in the file's order. Section results
// are not combined: a missing table or kernel file never stops the rest.
#include <cerrno>

#include "mvparams/movraprm.h"
#include "mvplatform/incomplete_write.h"
#include "mvplatform/ini.h"
#include "prm_tables.h"

namespace {
// Visits the sections of the built-in functions in the INI's order; `depth`
// gets (section, block, record) of each depth kind, `other` the FuncId of each
// other function with its section.
template <typename Depth, typename Other>
void forEachSection(clsMovraPrm& p, Depth depth, Other other) {
  // The depth sections come first, one per depth kind, each with its own block and record.
  for (int k = 0; k < DepthKindCount; ++k) depth(DepthSectionName(k), p.DepthCommon[k], p.Depth[k]);
  // A fixed list of FuncIds, visited in this order both when reading and when writing.
  static constexpr int kOrder[] = {9, 8, 11, 12, 13, 14, 16, 17, 18, 19, 23, 24, 25, 26,
                                   27, 28, 29, 30, 31, 32, 33, 34, 37, 38};
  for (int id : kOrder) other(id, clsMovraPrm::SectionOf(id));
}
}  // namespace

int clsMovraPrm::ReadAll() {
  // Each section is read on its own and its result is dropped, so ReadAll always returns 0.
  forEachSection(
      *this, [this](const char* s, tag_OPTCOMMON& b, tag_DEPTHPRM& r) { ReadDepthSection(s, b, r); },
      [this](int id, const char* s) {
        tag_OPTCOMMON& b = FuncCommon[id];
        switch (RecordKindOf(id)) {
          case PrmRecordKind::Mono: ReadMonoSection(s, b, Mono); break;
          case PrmRecordKind::ChMixer: ReadChMixerSection(s, b, ChMixer); break;
          case PrmRecordKind::Ave: ReadAveSection(s, b, Ave); break;
          // Record indices follow from the FuncId: ids 12 to 14 give Rank[0] to Rank[2], id 17
          // gives Edge[1], and id 32 gives Affine[2].
          case PrmRecordKind::Rank: ReadRankSection(s, b, Rank[id - 12]); break;
          case PrmRecordKind::Edge: ReadEdgeSection(s, b, Edge[id - 16]); break;
          case PrmRecordKind::Morph: ReadMorphSection(s, b, Morph[id - 23]); break;
          case PrmRecordKind::Custom: ReadCustomSection(s, b, Custom); break;
          case PrmRecordKind::ReCanvas: ReadReCanvasSection(s, b, ReCanvas); break;
          case PrmRecordKind::DeInterlace: ReadDeInterlaceSection(s, b, DeInterlace); break;
          case PrmRecordKind::Affine: ReadAffineSection(s, b, Affine[id - 30]); break;
          case PrmRecordKind::AnalyLoc: ReadAnalyLocSection(s, b, AnalyLoc); break;
          case PrmRecordKind::AnalyCol: ReadAnalyColSection(s, b, AnalyCol); break;
          // A kind with no record here is skipped.
          default: break;
        }
      });
  return 0;
}

int clsMovraPrm::WriteAll() {
  // Cleared first, so the list holds only this save's failures; WriteUnsavedFiles then skips paths
  // that failed in this very save rather than trying them twice.
  WriteFailures.clear();
  forEachSection(
      *this, [this](const char* s, tag_OPTCOMMON& b, tag_DEPTHPRM& r) { WriteDepthSection(s, b, r); },
      [this](int id, const char* s) {
        const tag_OPTCOMMON& b = FuncCommon[id];
        switch (RecordKindOf(id)) {
          case PrmRecordKind::Mono: WriteMonoSection(s, b, Mono); break;
          case PrmRecordKind::ChMixer: WriteChMixerSection(s, b, ChMixer); break;
          case PrmRecordKind::Ave: WriteAveSection(s, b, Ave); break;
          case PrmRecordKind::Rank: WriteRankSection(s, b, Rank[id - 12]); break;
          case PrmRecordKind::Edge: WriteEdgeSection(s, b, Edge[id - 16]); break;
          case PrmRecordKind::Morph: WriteMorphSection(s, b, Morph[id - 23]); break;
          case PrmRecordKind::Custom: WriteCustomSection(s, b, Custom); break;
          case PrmRecordKind::ReCanvas: WriteReCanvasSection(s, b, ReCanvas); break;
          case PrmRecordKind::DeInterlace: WriteDeInterlaceSection(s, b, DeInterlace); break;
          case PrmRecordKind::Affine: WriteAffineSection(s, b, Affine[id - 30]); break;
          case PrmRecordKind::AnalyLoc: WriteAnalyLocSection(s, b, AnalyLoc); break;
          case PrmRecordKind::AnalyCol: WriteAnalyColSection(s, b, AnalyCol); break;
          default: break;
        }
      });
  // Table and kernel files that failed at an earlier save and were not written anew by the
  // sections above are tried again here.
  WriteUnsavedFiles();
  return FlushIni();  // all keys reach the file in one save
}

int clsMovraPrm::ReadDisplaySections() {
  // Display sections are not part of ReadAll and are read only through this call.
  for (int k = 0; k < DisplayKindCount; ++k) ReadDepthSection(DisplaySectionName(k), DispCommon[k], Disp[k]);
  return 0;
}

int clsMovraPrm::WriteDisplaySections() {
  // As in WriteAll: failures start empty, the display sections write their keys and tables, and
  // earlier unsaved files are retried before the INI is flushed.
  WriteFailures.clear();
  for (int k = 0; k < DisplayKindCount; ++k) WriteDepthSection(DisplaySectionName(k), DispCommon[k], Disp[k]);
  WriteUnsavedFiles();
  return FlushIni();
}

int clsMovraPrm::FlushIni() {
  // The watch is made before the flush so that a failure can report whether it left the file
  // incomplete; errno is taken right after the failure.
  const IncompleteWriteWatch incomplete;
  if (IniFlush(IniPath.c_str()) == 0) return 0;
  WriteFailures.push_back({IniPath, errno, incomplete.LeftIncomplete()});
  return -1;
}
