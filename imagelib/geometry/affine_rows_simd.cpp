// AVX2 and AVX-512 row loops of the affine transformation: the per-pixel
// rules (affine_kernel.inc) and the fast loops (affine_runs.inc) compiled
// again under each target's options, each in a namespace of its own, so
// that no code built for a wider processor can stand in for baseline code.
#include "affine_rows_simd.h"

#include <immintrin.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "affine_plan.h"

#pragma GCC push_options
#pragma GCC target("avx2")
namespace mvgeometry::avx2 {
constexpr int kLanes = 4;
#include "affine_kernel.inc"
#include "affine_runs.inc"
}  // namespace mvgeometry::avx2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl,avx512bw,avx512dq,avx2")
namespace mvgeometry::avx512 {
constexpr int kLanes = 8;
#include "affine_kernel.inc"
#include "affine_runs.inc"
}  // namespace mvgeometry::avx512
#pragma GCC pop_options

namespace mvgeometry {
namespace {

enum class Level { kNone, kAvx2, kAvx512 };

Level SimdLevel() {
  const char* asked = std::getenv("MV_SIMD");
  if (asked != nullptr && std::strcmp(asked, "sse2") == 0) return Level::kNone;
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
  if (avx512 && (asked == nullptr || std::strcmp(asked, "avx2") != 0)) return Level::kAvx512;
  return __builtin_cpu_supports("avx2") ? Level::kAvx2 : Level::kNone;
}

// 32-bit byte offsets reach every word a loop reads.
bool FitsOffsets(const AffineSource& s, int pixelBytes) {
  return s.stride > 0 && static_cast<int64_t>(s.height) * s.stride + 16 <= INT_MAX &&
         static_cast<int64_t>(s.width) * pixelBytes <= s.stride;
}

// The loops of a layout from tables indexed by [16 bits][channels 1, 3, 4].
AffineRows Pick(const AffineRows (&avx2)[2][3], const AffineRows (&avx512)[2][3], const AffineSource& source,
                int bitsPerSample, int channels) {
  if (bitsPerSample != 8 && bitsPerSample != 16) return {};
  if (channels != 1 && channels != 3 && channels != 4) return {};
  if (!FitsOffsets(source, channels * bitsPerSample / 8)) return {};
  const int depth = bitsPerSample == 16, layout = channels == 1 ? 0 : channels - 2;
  switch (SimdLevel()) {
    case Level::kAvx512: return avx512[depth][layout];
    case Level::kAvx2: return avx2[depth][layout];
    default: return {};
  }
}

#define MV_ROWS(ns, plan, run, T, C) \
  AffineRows { ns::plan<T, C>, ns::run<T, C> }
#define MV_TABLE(ns, plan, run)                                                                                  \
  {                                                                                                              \
    {MV_ROWS(ns, plan, run, uint8_t, 1), MV_ROWS(ns, plan, run, uint8_t, 3), MV_ROWS(ns, plan, run, uint8_t, 4)}, \
        {MV_ROWS(ns, plan, run, uint16_t, 1), MV_ROWS(ns, plan, run, uint16_t, 3),                               \
         MV_ROWS(ns, plan, run, uint16_t, 4)}                                                                    \
  }

}  // namespace

AffineRows NearestRowsSimdFor(const AffineSource& source, int bitsPerSample, int channels) {
  static const AffineRows kAvx2[2][3] = MV_TABLE(avx2, NearestPlan, NearestRun);
  static const AffineRows kAvx512[2][3] = MV_TABLE(avx512, NearestPlan, NearestRun);
  return Pick(kAvx2, kAvx512, source, bitsPerSample, channels);
}

AffineRows BilinearRowsSimdFor(const AffineSource& source, int bitsPerSample, int channels) {
  static const AffineRows kAvx2[2][3] = MV_TABLE(avx2, BilinearPlan, BilinearRun);
  static const AffineRows kAvx512[2][3] = MV_TABLE(avx512, BilinearPlan, BilinearRun);
  return Pick(kAvx2, kAvx512, source, bitsPerSample, channels);
}

}  // namespace mvgeometry
