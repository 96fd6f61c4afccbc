// The look-up-table files (one per record and channel) and the kernel file.
// All numbers are little-endian; every write replaces its file through a
// temporary file and a rename, so a failed write keeps the previous file.
// A file that already holds the bytes is left alone, and so is one whose
// bytes this store read or wrote last: writing back a table or kernel that
// no one changed in this copy never goes over another copy's.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "mvparams/movraprm.h"
#include "mvplatform/fileio.h"
#include "mvplatform/incomplete_write.h"
#include "mvplatform/memblock.h"

namespace {
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

std::string tableFileName(const tag_DEPTHPRM& record, int channel) {
  return record.LUT_Name + "-" + std::to_string(channel) + ".dat";
}

// Memory entries of `width` bytes <-> little-endian file bytes (in place).
void swapToOrFromLittle(uint8_t* bytes, size_t count, size_t width) {
  if constexpr (std::endian::native == std::endian::big)
    for (size_t i = 0; i + width <= count; i += width) std::reverse(bytes + i, bytes + i + width);
}

// Truncated toward zero, low bits kept; values no integer can hold give 0.
uint32_t defaultEntry(double value) {
  if (!(std::fabs(value) < 9.2e18)) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

// Reads up to `limit` bytes of a file; false when it cannot be opened. Only
// a regular file is opened: a named pipe or a directory is refused at once.
// A read that fails keeps what came before it.
bool readUpTo(const std::string& path, size_t limit, std::vector<uint8_t>& out) {
  std::string bytes;
  if (ReadRegularFile(path.c_str(), limit, &bytes) == -1) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

size_t tableRoom(const tag_DEPTHPRM& record, int channel) {
  return std::min(static_cast<size_t>(std::max(record.LutBytes, 0)), MemSize(MemHandle(record.Lut[channel])));
}

// A channel's table as its file holds it.
std::vector<uint8_t> tableBytes(const tag_DEPTHPRM& record, int channel) {
  const auto* table = static_cast<const uint8_t*>(record.Lut[channel]);
  std::vector<uint8_t> bytes(table, table + tableRoom(record, channel));
  swapToOrFromLittle(bytes.data(), bytes.size(), record.OutBits == 16 ? 2 : 1);
  return bytes;
}

// The kernel area as the kernel file holds it.
std::vector<uint8_t> kernelBytes(const tag_CUSTOMPRM& record) {
  std::vector<uint8_t> bytes(kKernelFileBytes);
  std::memcpy(bytes.data(), record.Kernel, bytes.size());
  swapToOrFromLittle(bytes.data(), bytes.size(), sizeof(double));
  return bytes;
}
}  // namespace

int clsMovraPrm::WriteKnownFile(const std::string& path, std::vector<uint8_t> bytes) {
  auto known = knownFiles_.find(path);
  if (known != knownFiles_.end() && known->second == bytes) return 0;
  // A file that already holds the bytes is left alone too (its inode and time).
  if (!FileHolds(path.c_str(), bytes.data(), bytes.size()) &&
      WriteFileAtomic(path.c_str(), bytes.data(), bytes.size()) != 0)
    return -1;
  knownFiles_[path] = std::move(bytes);
  return 0;
}

int clsMovraPrm::WriteStoreFile(FileSlot slot, const std::string& path, std::vector<uint8_t> bytes) {
  const IncompleteWriteWatch incomplete;
  if (WriteKnownFile(path, bytes) == 0) {
    unsavedFiles_.erase(slot);
    return 0;
  }
  WriteFailures.push_back({path, errno, incomplete.LeftIncomplete()});
  // Still this copy's change: written at the next save, unless the table
  // or kernel is written anew before.
  unsavedFiles_[slot] = {path, std::move(bytes)};
  return -1;
}

void clsMovraPrm::WriteUnsavedFiles() {
  std::vector<FileSlot> slots;
  for (const auto& [slot, file] : unsavedFiles_)
    if (std::none_of(WriteFailures.begin(), WriteFailures.end(),
                     [&file = file](const FileFailure& f) { return f.path == file.path; }))
      slots.push_back(slot);
  for (const FileSlot& slot : slots) {
    UnsavedFile file = unsavedFiles_.at(slot);
    WriteStoreFile(slot, file.path, std::move(file.bytes));
  }
}

int clsMovraPrm::CreateLutFiles(const tag_DEPTHPRM& record) {
  if (record.LutBytes <= 0) return -201;
  HMEMBLOCK block = MemAlloc(static_cast<size_t>(record.LutBytes));
  auto* table = static_cast<uint8_t*>(MemLock(block));
  if (table == nullptr) {
    MemFree(block);
    return -201;
  }
  const bool wide = record.OutBits == 16;
  const int entries = wide ? record.LutBytes / 2 : record.LutBytes;
  for (int i = 0; i < entries; ++i) {
    uint32_t v = defaultEntry(static_cast<double>(i) * record.LUT_Gain + record.LUT_Offset);
    if (wide) {
      table[2 * i] = static_cast<uint8_t>(v);  // little-endian in the file
      table[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    } else {
      table[i] = static_cast<uint8_t>(v);
    }
  }
  int result = 0;
  for (int c = 0; c < record.Channels && c < 4; ++c) {
    std::string name = tableFileName(record, c);
    if (GetFileSize64(name.c_str()) >= record.LutBytes) continue;  // a whole table is kept
    if (WriteFileAtomic(name.c_str(), table, static_cast<size_t>(record.LutBytes)) != 0) {
      result = -301;
      break;
    }
  }
  MemUnlock(block);
  MemFree(block);
  return result;
}

int clsMovraPrm::ReadLutFiles(tag_DEPTHPRM& record) {
  if (record.Lut[0] == nullptr) return 0;
  const size_t width = record.OutBits == 16 ? 2 : 1;
  for (int c = 0; c < record.Channels && c < 4; ++c) {
    if (record.Lut[c] == nullptr) continue;
    std::vector<uint8_t> bytes;
    const std::string name = tableFileName(record, c);
    if (!readUpTo(name, tableRoom(record, c), bytes)) return -301;
    swapToOrFromLittle(bytes.data(), bytes.size(), width);
    std::memcpy(record.Lut[c], bytes.data(), bytes.size());  // a short file fills the start only
    knownFiles_[name] = tableBytes(record, c);
  }
  return 0;
}

int clsMovraPrm::WriteLutFiles(const tag_DEPTHPRM& record) {
  if (record.Valid == 0) return 0;
  // Every channel is tried: one that cannot be written keeps no other from its file.
  int result = 0;
  for (int c = 0; c < record.Channels && c < 4; ++c) {
    if (record.Lut[c] == nullptr) continue;
    if (WriteStoreFile({&record, c}, tableFileName(record, c), tableBytes(record, c)) != 0) result = -301;
  }
  return result;
}

int clsMovraPrm::CheckCustomFile(const tag_CUSTOMPRM& record) {
  if (GetFileSize64(record.Name.c_str()) >= kKernelFileBytes) return 0;
  return WriteCustomFile(record);
}

int clsMovraPrm::ReadCustomFile(tag_CUSTOMPRM& record) {
  std::vector<uint8_t> bytes;
  if (!readUpTo(record.Name, kKernelFileBytes, bytes)) return -301;
  swapToOrFromLittle(bytes.data(), bytes.size(), sizeof(double));
  double kernel[kKernelRoom];
  std::memcpy(kernel, record.Kernel, sizeof kernel);
  std::memcpy(kernel, bytes.data(), bytes.size());
  // A NaN or an infinity is no coefficient: the file is damaged, and the
  // default kernel serves as for a file that is too short.
  if (!std::all_of(std::begin(kernel), std::end(kernel), [](double k) { return std::isfinite(k); })) {
    SetDefaultKernel(record);
    return -301;
  }
  std::memcpy(record.Kernel, kernel, sizeof kernel);
  knownFiles_[record.Name] = kernelBytes(record);
  return 0;
}

int clsMovraPrm::WriteCustomFile(const tag_CUSTOMPRM& record) {
  return WriteStoreFile({&record, 0}, record.Name, kernelBytes(record)) == 0 ? 0 : -301;
}

std::string clsMovraPrm::WriteFailureText() const {
  std::string text;
  for (const FileFailure& f : WriteFailures) {
    if (!text.empty()) text += "\n\n";
    text += f.path + "\n\n" + std::strerror(f.error);
    text += IncompleteWriteWatch::NoteIf(f.leftIncomplete);
  }
  return text;
}
