// Callbacks of the neighbourhood scan; the line argument is the FilterKernel.
// Source and destination share one descriptor, hence one stride.
#include <algorithm>
#include <cstddef>

#include "mvplatform/memblock.h"
#include "mvraster.h"
#include "pixel_bytes.h"

namespace {

// The caller frees the array through ReleasePointers, which finds the block again from the pointer
// alone.
uint8_t** AcquirePointers(uint32_t count) {
  HMEMBLOCK block = MemAlloc(static_cast<size_t>(count) * sizeof(uint8_t*));
  return static_cast<uint8_t**>(MemLock(block));
}

// The pointer is taken by reference and nulled, so releasing an array twice does nothing the
// second time.
void ReleasePointers(uint8_t**& array) {
  if (array == nullptr) return;
  HMEMBLOCK block = MemHandle(array);
  MemUnlock(block);
  MemFree(block);
  array = nullptr;
}

// The window bounds are computed in 64 bits and clamped; an image narrower than the kernel yields
// an empty window, e.g. width 2 with kw 5 gives x0 = 2 and x1 = 0.
int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t RASTER_PrepFilter(RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst, void* src,
                          FilterKernel* kernel) {
  ctx->srcWidth = static_cast<uint32_t>(desc->width);
  ctx->srcHeight = static_cast<uint32_t>(desc->height);
  ctx->srcStride = desc->stride;
  kernel->size = kernel->kw * kernel->kh;
  kernel->halfWidth = kernel->kw / 2;
  kernel->halfHeight = kernel->kh / 2;
  // The outer border of half the kernel is never visited.
  ctx->x0 = ClampToInt32(kernel->halfWidth);
  ctx->y0 = ClampToInt32(kernel->halfHeight);
  ctx->x1 = ClampToInt32(int64_t{desc->width} - kernel->halfWidth);
  ctx->y1 = ClampToInt32(int64_t{desc->height} - kernel->halfHeight);

  // rowCursor is only acquired once rowStart exists, and on either failure nothing stays held when
  // -3 is returned.
  kernel->rowStart = AcquirePointers(kernel->kh);
  kernel->rowCursor = kernel->rowStart != nullptr ? AcquirePointers(kernel->kh) : nullptr;
  if (kernel->rowCursor == nullptr) {
    ReleasePointers(kernel->rowStart);
    return -3;
  }
  auto* pixels = static_cast<uint8_t*>(src);
  const ptrdiff_t stride = desc->stride;
  // rowStart[i] is column 0 of image row i: the kernel's top-left for the first window pixel,
  // since that pixel sits halfHeight rows and halfWidth columns in.
  for (uint32_t i = 0; i < kernel->kh; ++i) kernel->rowStart[i] = pixels + static_cast<ptrdiff_t>(i) * stride;
  // Both rows point at the first window pixel (x0, y0).
  const ptrdiff_t top = static_cast<ptrdiff_t>(kernel->halfHeight) * stride;
  // Bytes to the first window column, e.g. 3 channels of 16 bits with halfWidth 1 give 3 × 16 × 1
  // / 8 = 6.
  const ptrdiff_t left = static_cast<ptrdiff_t>(int64_t{desc->channels} * desc->bitsPerSample * kernel->halfWidth / 8);
  ctx->srcRow = pixels + top + left;
  ctx->dstRow = static_cast<uint8_t*>(dst) + top + left;
  return 0;
}

// Resetting the cursors from rowStart lets the pixel procedure walk them across the line anew.
int32_t RASTER_PrepLineFilter(RasterContext* ctx, uint32_t, void* lineArg) {
  auto* kernel = static_cast<FilterKernel*>(lineArg);
  std::copy_n(kernel->rowStart, kernel->kh, kernel->rowCursor);
  ctx->srcCur = ctx->srcRow;
  ctx->dstCur = ctx->dstRow;
  return 0;
}

// Source and destination share the descriptor, so one stride moves both the kernel rows and dstRow
// down a line.
int32_t RASTER_PostLineFilter(RasterContext* ctx, uint32_t, void* lineArg) {
  auto* kernel = static_cast<FilterKernel*>(lineArg);
  const int32_t stride = ctx->srcStride;
  for (uint32_t i = 0; i < kernel->kh; ++i) kernel->rowStart[i] += stride;
  ctx->srcCur += stride;
  ctx->dstRow += stride;
  return 0;
}

// Frees both pointer arrays; an array already released is skipped.
int32_t RASTER_PostFilter(RasterContext*, const tag_IMAGEDESC*, void*, void*, FilterKernel* kernel) {
  ReleasePointers(kernel->rowCursor);
  ReleasePointers(kernel->rowStart);
  return 0;
}
