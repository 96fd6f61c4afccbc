// libFuzzer entry for the TIFF reader: every export that parses runs on the
// input, and what loads is written back through the writer.
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zrtiff.h"

namespace {

// The input as a file: a memory file reached through its /proc path.
const char* InputPath(const uint8_t* data, size_t size) {
  static int fd = memfd_create("tiff-fuzz", 0);
  static std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (ftruncate(fd, 0) != 0 || (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) abort();
  return path.c_str();
}

const char* OutputPath() {
  static std::string path = [] {
    char pattern[] = "/tmp/tiff-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return std::string(dir ? dir : "/tmp") + "/out.tif";
  }();
  return path.c_str();
}

// Mode 0's rows gathered from QELTIFF_LoadRows, at most `limit` bytes.
struct Gathered {
  std::vector<uint8_t> bytes;
  size_t limit;
};

int32_t Gather(void* context, int32_t, int32_t count, const void* rows, int64_t rowBytes) {
  auto& g = *static_cast<Gathered*>(context);
  const size_t n = static_cast<size_t>(count) * static_cast<size_t>(rowBytes);
  if (n > g.limit - g.bytes.size()) return 1;
  g.bytes.insert(g.bytes.end(), static_cast<const uint8_t*>(rows), static_cast<const uint8_t*>(rows) + n);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = InputPath(data, size);
  QELTIFF_IsTiffFile(path);
  TagInfo* tags = nullptr;
  if (QELTIFF_GetTagInfo(path, &tags) == 0) {
    ImageInfo info;
    QELTIFF_TagToImageInfo(tags, &info);
  }
  QELTIFF_Free(tags);
  for (int32_t mode : {0, 1}) {
    tags = nullptr;
    void* pixels = nullptr;
    const int32_t loaded = QELTIFF_Load(path, &tags, &pixels, mode);
    ImageInfo info{};
    if (loaded > 0 && QELTIFF_TagToImageInfo(tags, &info) > 0) {
      // The writer may read the block's rows with a wider pixel than the
      // reader found; give it room for 8 bytes a pixel.
      const uint64_t room = uint64_t{8} * static_cast<uint32_t>(info.width) * static_cast<uint32_t>(info.height);
      if (mode == 1) {
        QELTIFF_Save(OutputPath(), nullptr, pixels, 1);
      } else if (info.width > 0 && info.height > 0 && room <= (1u << 20)) {
        std::vector<uint8_t> rows(std::max<uint64_t>(room, static_cast<uint64_t>(loaded)), 0);
        std::memcpy(rows.data(), pixels, static_cast<size_t>(loaded));
        QELTIFF_Save(OutputPath(), tags, rows.data(), 0);
      }
    }
    if (mode == 0 && loaded != -3) {
      // In pieces: the same rows, or the same failure.
      Gathered g{{}, loaded > 0 ? static_cast<size_t>(loaded) : 0};
      const int32_t rc = QELTIFF_LoadRows(path, nullptr, Gather, &g);
      if (loaded >= 0 ? rc != 0 || g.bytes.size() != static_cast<size_t>(loaded) ||
                            (loaded > 0 && std::memcmp(g.bytes.data(), pixels, g.bytes.size()) != 0)
                      : rc != loaded)
        abort();
    }
    QELTIFF_Free(tags);
    QELTIFF_Free(pixels);
  }
  return 0;
}
