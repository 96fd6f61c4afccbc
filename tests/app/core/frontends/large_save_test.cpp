// A large image is saved without a second whole copy of it in memory: the
// save of a 24-bit image in each format asks for no block, and takes no heap
// piece, of more than a fraction of the image. Under AddressSanitizer the
// heap is watched through its allocation hook; without it the save runs in
// a child process whose address space leaves no room for a copy.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "frontends_fixture.h"
#include "mvplatform/memblock.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook (gcc ships no header that declares it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                        void (*)(const volatile void*));
#define MV_WATCH_HEAP 1
#endif

namespace {
using namespace frontendstest;

std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largestBlock{0};
std::atomic<size_t> g_largestHeap{0};

void Note(std::atomic<size_t>& largest, size_t bytes) {
  size_t seen = largest.load();
  while (bytes > seen && !largest.compare_exchange_weak(seen, bytes)) {
  }
}

#ifdef MV_WATCH_HEAP
void OnMalloc(const volatile void*, size_t bytes) {
  if (g_watching.load(std::memory_order_relaxed)) Note(g_largestHeap, bytes);
}
void OnFree(const volatile void*) {}
#endif

// The largest block and heap piece asked for while it lives.
class AllocationWatch {
 public:
  AllocationWatch() {
#ifdef MV_WATCH_HEAP
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    EXPECT_TRUE(installed);
#endif
    g_largestBlock = 0;
    g_largestHeap = 0;
    MemSetFailHook([](size_t bytes) {
      Note(g_largestBlock, bytes);
      return 0;
    });
    g_watching = true;
  }
  ~AllocationWatch() {
    g_watching = false;
    MemSetFailHook(nullptr);
  }
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;
};

// Bytes of address space the process holds now.
[[maybe_unused]] size_t AddressSpace() {
  unsigned long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

TEST_F(FrontEndsTest, LargeImageIsSavedWithoutAWholeCopy) {
  constexpr int kWidth = 4000;
  constexpr int kHeight = 3000;
  constexpr size_t kImageBytes = size_t{kWidth} * kHeight * 3;
  CMovraImg image;
  ASSERT_EQ(image.CreateTypedEx(kWidth, kHeight, 8, 3), 0);
  for (int y = 0; y < kHeight; y += 97) image.RowPtr(y)[y % (3 * kWidth)] = static_cast<uint8_t>(y);
  ASSERT_EQ(doc->SetCurrentImage(image), 0);
  image.Free();
  doc->FileName = "/before.bmp";
  MemReleaseKept();
  for (int format : {1, 2, 0}) {
    SCOPED_TRACE(kFormatSuffix[format]);
    const std::string path = Path((std::string("large") + kFormatSuffix[format]).c_str());
    {
      AllocationWatch watch;
      ASSERT_EQ(front->SaveFile(path, format), 0);
    }
    EXPECT_LT(g_largestBlock.load(), kImageBytes / 4) << "a block near the image's size";
    EXPECT_LT(g_largestHeap.load(), kImageBytes / 4) << "a heap piece near the image's size";
    EXPECT_GE(fs::file_size(path), kImageBytes);
    fs::remove(path);
#ifndef MV_WATCH_HEAP
    // The address space as it is now, and half the image more: a copy of
    // the image does not fit, the rows a piece at a time do.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlim_t limit = AddressSpace() + kImageBytes / 2;
      rlimit r{limit, limit};
      ::setrlimit(RLIMIT_AS, &r);
      const int rc = front->SaveFile(path, format);
      ::_exit(rc == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save under a memory limit failed";
    EXPECT_GE(fs::file_size(path), kImageBytes);
    fs::remove(path);
#endif
  }
}

}  // namespace
