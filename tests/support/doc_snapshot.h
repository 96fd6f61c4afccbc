// What a document holds, byte for byte: the three images of the current
// slot, the backup and every undo and redo entry, with their types and
// information texts. Two snapshots compare equal exactly when nothing the
// user could see or get back has changed. Header-only; links mvdocument.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mvdocument/mvrchild.h"

namespace mvtest {

struct ImageBytes {
  int type = 0;
  std::vector<uint8_t> desc;   // the descriptor
  std::vector<uint8_t> block;  // header, palette and rows; empty without an image
  bool operator==(const ImageBytes&) const = default;
};

// An image without a block is empty whatever its descriptor still says.
inline ImageBytes BytesOf(const CMovraImg& img) {
  ImageBytes out;
  if (!img.HasImage()) return out;
  out.type = img.GetType();
  const auto* d = reinterpret_cast<const uint8_t*>(&img.GetDesc());
  out.desc.assign(d, d + sizeof(tag_IMAGEDESC));
  // Header, palette and rows as the header counts them: a block that could
  // not shrink holds more, which is no part of the image.
  const auto* p = reinterpret_cast<const uint8_t*>(img.GetHeader());
  const size_t bytes = static_cast<size_t>(img.GetBits() - p) + img.GetHeader()->biSizeImage;
  out.block.assign(p, p + std::min(bytes, MemSize(img.GetHandle())));
  return out;
}

struct SlotBytes {
  ImageBytes main, quarter, converted;
  std::string info;
  bool operator==(const SlotBytes&) const = default;
};

// An empty slot's text is shown nowhere.
inline SlotBytes BytesOf(const CMovraChildImg& slot) {
  const bool empty = !slot.GetMain()->HasImage();
  return {BytesOf(*slot.GetMain()), BytesOf(*slot.GetQuarter()), BytesOf(*slot.GetConverted()),
          empty ? "" : slot.GetInfoText()};
}

struct DocSnapshot {
  SlotBytes current, backup, extra;
  std::vector<SlotBytes> undo, redo;
  std::string fileName;
  bool operator==(const DocSnapshot&) const = default;
};

inline DocSnapshot SnapshotOf(const clsMvrChild& doc) {
  DocSnapshot s{BytesOf(*doc.Current()), BytesOf(*doc.Backup()), BytesOf(*doc.Extra()), {}, {}, doc.FileName};
  for (const auto& e : doc.UndoStack()) s.undo.push_back(BytesOf(*e));
  for (const auto& e : doc.RedoStack()) s.redo.push_back(BytesOf(*e));
  return s;
}

}  // namespace mvtest
