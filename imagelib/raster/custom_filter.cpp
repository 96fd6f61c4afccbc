// Convolution of a gray image with a caller kernel. The entry point runs the
// convolution row by row, many pixels at a time: each pixel still sums its
// products from 0 in the kernel's order (row by row, left to right), so it
// gets the bits of RASTER_Filter8Proc/16Proc in RASTER_Filter.
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "mvplatform/memblock.h"
#include "mvraster.h"
#include "mvraster_kernels.h"
#include "parallel_rows.h"
#include "scan_driver.h"

namespace {

struct Convolution {
  const uint8_t* src;
  uint8_t* dst;
  int64_t stride;
  const double* coef;
  int64_t size;   // kernel width and height
  int64_t half;   // size / 2
  int64_t n;      // window width: columns half .. half + n - 1
  int64_t span;   // source columns a window row reads: n + size - 1
  int64_t y0, y1;  // window rows
};

// One part's work area: the kernel's source rows as doubles (a ring of
// `size` rows) and the sums of one window row.
struct WorkArea {
  HMEMBLOCK block = nullptr;
  double* rows = nullptr;
  double* sums = nullptr;
  std::vector<int64_t> loaded;         // source row held by each ring slot
  std::vector<const double*> kernelRows;  // the ring rows of the current window row
};

bool Acquire(WorkArea& area, const Convolution& c) {
  const int64_t count = c.size * c.span + c.n;
  area.block = MemAlloc(static_cast<size_t>(count) * sizeof(double));
  area.rows = static_cast<double*>(MemLock(area.block));
  if (area.rows == nullptr) return false;
  area.sums = area.rows + c.size * c.span;
  return true;
}

void Release(WorkArea& area) {
  if (area.block == nullptr) return;
  MemUnlock(area.block);
  area.block = MemFree(area.block);
}

// The ring slot holding source row r, converted on first use.
template <class T>
const double* SourceRow(WorkArea& area, const Convolution& c, int64_t r) {
  const int64_t slot = r % c.size;
  double* row = area.rows + slot * c.span;
  if (area.loaded[static_cast<size_t>(slot)] != r) {
    const uint8_t* s = c.src + r * c.stride;
    for (int64_t x = 0; x < c.span; ++x) row[x] = mvraster::LoadSample<T>(s + x * static_cast<int64_t>(sizeof(T)));
    area.loaded[static_cast<size_t>(slot)] = r;
  }
  return row;
}

// Four neighbouring sums in one vector; 32 pixels are summed at once, in
// registers, each from 0 in the kernel's order.
typedef double Lane4 __attribute__((vector_size(32)));

// a += w * p[0..3]: one product per pixel, then one addition.
inline void AddProducts(Lane4& a, double w, const double* p) {
  Lane4 s;
  std::memcpy(&s, p, sizeof s);
  a += w * s;
}

// The sums of a window row: sums[k] for the pixel whose neighbourhood
// starts at column k of the rows. Built for AVX2 and for the baseline; both
// round every product and every addition alike.
__attribute__((target_clones("avx2", "default"))) void SumRow(const double* const* rows, const double* coef,
                                                                int64_t size, int64_t n, double* sums) {
  int64_t x = 0;
  for (; x + 32 <= n; x += 32) {
    Lane4 a0{}, a1{}, a2{}, a3{}, a4{}, a5{}, a6{}, a7{};
    for (int64_t i = 0; i < size; ++i) {
      const double* row = rows[i] + x;
      const double* weights = coef + i * size;
      for (int64_t j = 0; j < size; ++j) {
        const double w = weights[j];
        const double* s = row + j;
        AddProducts(a0, w, s);
        AddProducts(a1, w, s + 4);
        AddProducts(a2, w, s + 8);
        AddProducts(a3, w, s + 12);
        AddProducts(a4, w, s + 16);
        AddProducts(a5, w, s + 20);
        AddProducts(a6, w, s + 24);
        AddProducts(a7, w, s + 28);
      }
    }
    Lane4* out = reinterpret_cast<Lane4*>(sums + x);
    std::memcpy(out, &a0, sizeof a0);
    std::memcpy(out + 1, &a1, sizeof a1);
    std::memcpy(out + 2, &a2, sizeof a2);
    std::memcpy(out + 3, &a3, sizeof a3);
    std::memcpy(out + 4, &a4, sizeof a4);
    std::memcpy(out + 5, &a5, sizeof a5);
    std::memcpy(out + 6, &a6, sizeof a6);
    std::memcpy(out + 7, &a7, sizeof a7);
  }
  for (; x < n; ++x) {
    double sum = 0.0;
    for (int64_t i = 0; i < size; ++i)
      for (int64_t j = 0; j < size; ++j) sum += coef[i * size + j] * rows[i][x + j];
    sums[x] = sum;
  }
}

// Runs window rows [first, last): with `store` the post-processed values are
// stored, else only their range is collected.
template <class T>
void ConvolveRows(WorkArea& area, const Convolution& c, const RasterContext& shared, int64_t first, int64_t last,
                  bool store, PixelRange& range) {
  const RasterContext ctx = shared;  // a copy the stores cannot alias
  const double** rows = area.kernelRows.data();
  for (int64_t y = c.y0 + first; y < c.y0 + last; ++y) {
    for (int64_t i = 0; i < c.size; ++i) rows[i] = SourceRow<T>(area, c, y - c.half + i);
    SumRow(rows, c.coef, c.size, c.n, area.sums);
    RasterPostProcessRow(ctx, area.sums, static_cast<size_t>(c.n));
    if (store) {
      mvraster::StoreRow<T>(area.sums, c.dst + y * c.stride + c.half * static_cast<int64_t>(sizeof(T)),
                            static_cast<size_t>(c.n));
    } else {
      for (int64_t k = 0; k < c.n; ++k) mvraster::Extend(range, area.sums[k]);
    }
  }
}

template <class T>
int32_t ConvolveImage(RasterContext& ctx, const Convolution& c) {
  const int64_t rows = c.y1 - c.y0;
  const int parts = mvraster::PartsFor(rows, c.n * c.size * c.size);
  std::vector<WorkArea> areas(static_cast<size_t>(parts));
  bool acquired = true;
  for (auto& area : areas) {
    acquired = acquired && Acquire(area, c);
    area.loaded.assign(static_cast<size_t>(c.size), -1);
    area.kernelRows.resize(static_cast<size_t>(c.size));
  }
  if (!acquired) {
    for (auto& area : areas) Release(area);
    return -3;
  }
  if (ctx.post.DoNormal != 0) {
    // The range of the values without normalisation, combined in scan order.
    RasterContext plain = ctx;
    plain.post.DoNormal = 0;
    std::vector<PixelRange> ranges(static_cast<size_t>(parts), PixelRange{DBL_MAX, -DBL_MAX});
    mvraster::RunParts(parts, rows, [&](int64_t first, int64_t last, int p) {
      ConvolveRows<T>(areas[p], c, plain, first, last, false, ranges[p]);
    });
    PixelRange all{DBL_MAX, -DBL_MAX};
    for (const auto& r : ranges) {
      if (r.low < all.low) all.low = r.low;
      if (r.high > all.high) all.high = r.high;
    }
    mvraster::SetNormalisation(&ctx, all.low, all.high, sizeof(T) == 2 ? 65535.0 : 255.0);
    for (auto& area : areas) area.loaded.assign(static_cast<size_t>(c.size), -1);
  }
  mvraster::RunParts(parts, rows, [&](int64_t first, int64_t last, int p) {
    PixelRange unused{};
    ConvolveRows<T>(areas[p], c, ctx, first, last, true, unused);
  });
  for (auto& area : areas) Release(area);
  return 0;
}

// The neighbourhood scan with the exported procedure, for images whose rows
// the fast loop cannot take apart (shared or reversed pixel memory).
int32_t ConvolveGeneric(RasterContext& ctx, const tag_IMAGEDESC* desc, void* dst, void* src, const double* coef,
                        int32_t size) {
  FilterKernel kernel{};
  kernel.coef = const_cast<double*>(coef);
  kernel.kw = static_cast<uint32_t>(size);
  kernel.kh = static_cast<uint32_t>(size);
  RasterProcs procs{};
  procs.proc = desc->bitsPerSample == 8 ? RASTER_Filter8Proc : RASTER_Filter16Proc;
  procs.prepLine = RASTER_PrepLineFilter;
  procs.postLine = RASTER_PostLineFilter;
  procs.prepFilter = RASTER_PrepFilter;
  procs.postFilter = RASTER_PostFilter;
  return RASTER_Filter(&ctx, desc, dst, src, &kernel, &procs);
}

}  // namespace

int32_t RASTER_CustomFilter(const tag_IMAGEDESC* desc, void* dst, void* src, const double* coef, int32_t size,
                            const tag_POSTPROC* post) {
  if (desc == nullptr || dst == nullptr || src == nullptr || coef == nullptr || size < 1) return -1;
  const int bits = desc->bitsPerSample;
  if (bits != 8 && bits != 16) return -1;
  RasterContext ctx{};
  if (post != nullptr) ctx.post = *post;

  const int64_t half = size / 2;
  const int64_t n = int64_t{desc->width} - 2 * half;
  const int64_t y0 = half, y1 = int64_t{desc->height} - half;
  if (n <= 0 || y1 <= y0) return 0;  // no pixel inside the border
  const int64_t stride = desc->stride;
  const int64_t bytes = stride * desc->height;
  if (stride <= 0 || mvraster::Overlaps(src, bytes, dst, bytes)) return ConvolveGeneric(ctx, desc, dst, src, coef, size);

  const Convolution c{static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dst), stride, coef, size, half, n,
                      n + size - 1, y0, y1};
  try {
    return bits == 8 ? ConvolveImage<uint8_t>(ctx, c) : ConvolveImage<uint16_t>(ctx, c);
  } catch (const std::bad_alloc&) {  // the small bookkeeping vectors; nothing written yet
    return -3;
  }
}
