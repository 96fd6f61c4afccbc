// The box average's callbacks for the neighbourhood driver: a line starts
// with the column sums of its first window; each pixel adds the column that
// enters and drops the one that leaves. The sums are of integers and exact.
#include <algorithm>
#include <cstring>

#include "mvplatform/memblock.h"
#include "mvraster_kernels.h"
#include "mvsmooth.h"
#include "store_pixel.h"

namespace {

double* AcquireDoubles(uint32_t count) {
  return static_cast<double*>(MemLock(MemAlloc(size_t{count} * sizeof(double))));
}

void Release(double*& array) {
  if (array == nullptr) return;
  HMEMBLOCK block = MemHandle(array);
  MemUnlock(block);
  MemFree(block);
  array = nullptr;
}

template <class T>
T SampleAt(const uint8_t* row, uint32_t column) {
  return mvraster::LoadSample<T>(row + size_t{column} * sizeof(T));
}

template <class T>
int32_t PrepLine(RasterContext* ctx, uint32_t y, void* lineArg) {
  auto* kernel = static_cast<FilterKernel*>(lineArg);
  auto* work = static_cast<FlatWork*>(ctx->op);
  const uint32_t kw = kernel->kw;
  const uint32_t columns = kw - 1;  // all but the last column of the first window
  if (columns > 0) std::fill_n(work->startSums, columns, 0.0);
  double total = 0.0;
  for (uint32_t j = 0; j < kernel->kh; ++j) {
    const uint8_t* row = kernel->rowStart[j];
    const double* coef = kernel->coef + size_t{j} * kw;
    for (uint32_t k = 0; k < columns; ++k) {
      const double product = SampleAt<T>(row, k) * coef[k];
      work->startSums[k] += product;
      total += product;
    }
  }
  work->total = total;
  // Newest first; nothing leaves the window at the line's first pixel.
  for (uint32_t k = 0; k < columns; ++k) work->ring[columns - 1 - k] = work->startSums[k];
  work->ring[kw - 1] = 0.0;
  return RASTER_PrepLineFilter(ctx, y, lineArg);
}

template <class T>
PixelRange* Proc(PixelRange* out, RasterContext* ctx, void* lineArg) {
  auto* kernel = static_cast<FilterKernel*>(lineArg);
  auto* work = static_cast<FlatWork*>(ctx->op);
  const uint32_t kw = kernel->kw;
  double entering = 0.0;
  for (uint32_t j = 0; j < kernel->kh; ++j) {
    entering += SampleAt<T>(kernel->rowCursor[j], kw - 1) * kernel->coef[size_t{j} * kw + kw - 1];
    kernel->rowCursor[j] += sizeof(T);
  }
  const double leaving = work->ring[kw - 1];
  std::memmove(work->ring + 1, work->ring, (kw - 1) * sizeof(double));
  work->ring[0] = entering;
  work->total = entering + (work->total - leaving);
  return mvsmooth::StorePixel<T>(out, ctx, work->total);
}

}  // namespace

int32_t SMOOTH_FlatFilterPrep(RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst, void* src,
                              FilterKernel* kernel) {
  const int32_t rc = RASTER_PrepFilter(ctx, desc, dst, src, kernel);
  if (rc != 0) return rc;
  auto* work = static_cast<FlatWork*>(ctx->op);
  // A 1-wide window has no start sums: a null array is then no failure.
  work->startSums = kernel->kw > 1 ? AcquireDoubles(kernel->kw - 1) : nullptr;
  work->ring = AcquireDoubles(kernel->kw);
  if ((kernel->kw > 1 && work->startSums == nullptr) || work->ring == nullptr) {
    Release(work->startSums);
    Release(work->ring);
    return -3;
  }
  return 0;
}

int32_t SMOOTH_FlatFilterPost(RasterContext* ctx, const tag_IMAGEDESC* desc, void* dst, void* src,
                              FilterKernel* kernel) {
  auto* work = static_cast<FlatWork*>(ctx->op);
  Release(work->startSums);
  Release(work->ring);
  return RASTER_PostFilter(ctx, desc, dst, src, kernel);
}

int32_t SMOOTH_FlatFilter8PrepLine(RasterContext* ctx, uint32_t y, void* lineArg) {
  return PrepLine<uint8_t>(ctx, y, lineArg);
}
int32_t SMOOTH_FlatFilter16PrepLine(RasterContext* ctx, uint32_t y, void* lineArg) {
  return PrepLine<uint16_t>(ctx, y, lineArg);
}
PixelRange* SMOOTH_FlatFilter8Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void* lineArg) {
  return Proc<uint8_t>(out, ctx, lineArg);
}
PixelRange* SMOOTH_FlatFilter16Proc(PixelRange* out, RasterContext* ctx, uint32_t, uint32_t, void* lineArg) {
  return Proc<uint16_t>(out, ctx, lineArg);
}
