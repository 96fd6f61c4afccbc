// From computed values to stored pixels, a row at a time: the engine's
// post-processing and storing rule on every lane, and the two passes of the
// neighbourhood driver when the result is normalised.
#pragma once
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "fastscan/frame.h"
#include "fastscan/simd.h"
#include "fastscan/workblock.h"
#include "mvraster.h"
#include "mvraster_kernels.h"

namespace fastscan {

// x in every lane.
template <class VD>
inline VD Splat(double x) {
  VD v;
  for (int k = 0; k < kLanesOf<VD>; ++k) v[k] = x;
  return v;
}

// RasterPostProcess on every lane: the same comparisons and operations, so
// the same doubles. The record is copied into locals once per row, so that
// stores to the pixels do not make the compiler read it again.
template <class VD>
struct LaneChain {
  bool absPrep, linear, absPost, clip, normal;
  VD gain, offset, clipMax, clipMin, scale, shift;

  explicit LaneChain(const RasterContext& c)
      : absPrep(c.post.DoABSPrep != 0), linear(c.post.DoLinear != 0), absPost(c.post.DoABSPost != 0),
        clip(c.post.DoClip != 0), normal(c.post.DoNormal != 0), gain(Splat<VD>(c.post.Gain)),
        offset(Splat<VD>(c.post.Offset)), clipMax(Splat<VD>(c.post.ClipMax)), clipMin(Splat<VD>(c.post.ClipMin)),
        scale(Splat<VD>(c.scale)), shift(Splat<VD>(c.offset)) {}

  VD operator()(VD v) const {
    const VD zero{};
    if (absPrep) v = v < zero ? -v : v;
    if (linear) v = v * gain + offset;
    if (absPost) v = v < zero ? -v : v;
    if (clip) {
      v = v > clipMax ? clipMax : v;
      v = v < clipMin ? clipMin : v;
    }
    if (normal) v = v * scale + shift;
    return v;
  }
};

// Whether the chain leaves every value as it is.
inline bool IsIdentity(const tag_POSTPROC& p) {
  return p.DoABSPrep == 0 && p.DoLinear == 0 && p.DoABSPost == 0 && p.DoClip == 0 && p.DoNormal == 0;
}

template <class VD, class Raw>
inline VD ToDoubles(const Raw* p) {
  return Convert<double>(LoadLike<VD>(p));
}

template <class M>
inline bool AnyLane(const M& m) {
  bool any = false;
  for (size_t k = 0; k < sizeof(M) / sizeof(m[0]); ++k) any |= m[k] != 0;
  return any;
}

// Whether every value of magnitude up to `largest` comes out of the chain
// as a finite double that 32 bits truncate: then no lane needs checking.
inline bool ChainStaysSmall(const RasterContext& c, double largest) {
  const tag_POSTPROC& p = c.post;
  auto finite = [](double x) { return std::isfinite(x); };
  double m = largest;
  if (!finite(m)) return false;
  if (p.DoLinear != 0) {
    if (!finite(p.Gain) || !finite(p.Offset)) return false;
    m = m * std::fabs(p.Gain) + std::fabs(p.Offset);
  }
  if (p.DoClip != 0) {
    if (!finite(p.ClipMax) || !finite(p.ClipMin)) return false;
    m = std::fmax(m, std::fmax(std::fabs(p.ClipMax), std::fabs(p.ClipMin)));
  }
  if (p.DoNormal != 0) {
    if (!finite(c.scale) || !finite(c.offset)) return false;
    m = m * std::fabs(c.scale) + std::fabs(c.offset);
  }
  return m < 2.0e9;
}

// Stores raw[0..n) through part(), which takes the doubles of one vector
// and gives their int32 values: several such vectors at a time, so that they
// narrow to 8 or 16 bits in whole vectors.
template <class I, class Raw, class Out, class Part>
inline void StoreChunks(const Raw* raw, size_t n, Out* dst, Part&& part) {
  constexpr int kL = I::template kLanes<double>;
  constexpr int kChunk = I::template kLanes<int16_t>;
  using VD = Vec<double, kL>;
  ForChunks<Vec<int32_t, kChunk>>(n, [&](auto, size_t i) {
    const auto values = Join<kChunk / kL>([&](int k) { return part(ToDoubles<VD>(raw + i + k * kL)); });
    Store(dst + i, Convert<Out>(values));
  });
}

// Post-processes the computed values raw[0..n) and stores them by the
// engine's rule (truncated toward zero, low 8 or 16 bits). `small`: the
// chain is known to keep every value within 32 bits, so that the linear
// step alone needs no check.
template <class I, class Raw, class Out>
inline void StoreRow(const Raw* raw, size_t n, Out* dst, const RasterContext& ctx, bool small) {
  constexpr int kL = I::template kLanes<double>;
  using VD = Vec<double, kL>;
  const LaneChain<VD> chain(ctx);
  const tag_POSTPROC& p = ctx.post;
  if (small && p.DoLinear != 0 && p.DoABSPrep == 0 && p.DoABSPost == 0 && p.DoClip == 0 && p.DoNormal == 0) {
    // The averages' own record: the linear step alone, and no value beyond
    // 32 bits.
    const VD gain = chain.gain, offset = chain.offset;
    StoreChunks<I>(raw, n, dst, [&](VD v) { return Convert<int32_t>(v * gain + offset); });
    return;
  }
  const VD bottom = Splat<VD>(-2147483649.0), top = Splat<VD>(2147483648.0), zero{}, one = Splat<VD>(1.0);
  VD beyond{};  // 1 in lanes that met a value 32 bits could not truncate
  StoreChunks<I>(raw, n, dst, [&](VD computed) {
    // Each comparison feeds one selection of its own: merged masks would
    // leave the vectors at widths the default build lacks.
    const VD v = chain(computed);
    VD fits = v > bottom ? v : zero;  // NaN and the far negative to 0
    fits = fits < top ? fits : zero;
    beyond = fits == v ? beyond : one;
    return Convert<int32_t>(fits);
  });
  if (AnyLane(beyond)) {
    // Huge gains and NaN: the whole row again by the scalar rule.
    for (size_t i = 0; i < n; ++i) dst[i] = mvraster::StoreValue<Out>(RasterPostProcess(ctx, static_cast<double>(raw[i])));
  }
}

// Integer values stored as they are: their low 8 or 16 bits.
template <class I, class Raw, class Out>
inline void NarrowRow(const Raw* raw, size_t n, Out* dst) {
  constexpr int kL = I::template kLanes<Raw>;
  ForChunks<Vec<Raw, kL>>(n, [&](auto, size_t i) { Store(dst + i, Convert<Out>(Load<Vec<Raw, kL>>(raw + i))); });
}

// Widens [low, high] by the post-processed values of raw[0..n), compared as
// the driver compares them.
template <class I, class Raw>
inline void RangeRow(const Raw* raw, size_t n, const RasterContext& plain, double& low, double& high) {
  constexpr int kL = I::template kLanes<double>;
  using VD = Vec<double, kL>;
  const LaneChain<VD> chain(plain);
  VD lo = Splat<VD>(low), hi = Splat<VD>(high);
  ForChunks<VD>(n, [&](auto, size_t i) {
    const VD v = chain(ToDoubles<VD>(raw + i));
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
  });
  for (int k = 0; k < kL; ++k) {
    if (lo[k] < low) low = lo[k];
    if (hi[k] > high) high = hi[k];
  }
}

// table[r] := the stored value of r, for every sample value r; true when
// that is r itself everywhere.
template <class Out>
inline bool BuildTable(const RasterContext& ctx, Out* table) {
  constexpr size_t kCount = size_t{1} << (8 * sizeof(Out));
  bool same = true;
  for (size_t r = 0; r < kCount; ++r) {
    table[r] = mvraster::StoreValue<Out>(RasterPostProcess(ctx, static_cast<double>(r)));
    same = same && table[r] == r;
  }
  return same;
}

// The driver's normalisation of [low, high] onto [0, top].
inline void SetNormalisation(RasterContext& ctx, double low, double high, double top) {
  if (high > low) {
    ctx.scale = top / (high - low);
    ctx.offset = -ctx.scale * low;
  } else {
    ctx.scale = 0.0;
    ctx.offset = top;
  }
}

// How a row of computed values becomes pixels: through the post-processing
// chain lane by lane (the values being at most `largest` in magnitude), or,
// for values that are samples themselves as the rank filters give, through
// a table of every sample value.
enum class Finish { kLanes, kTable };

// Asks for the start of the source row that window row y brings in and of
// y's pixels ahead of time: rows start new pages, where the processor's own
// prefetch stops until it has seen a few lines of the new page.
inline void PrefetchNextRows(const Frame& f, int64_t y) {
  constexpr int64_t kLines = 16;
  const uint8_t* src = f.src + (y - f.hh + f.kh - 1) * f.stride;
  const uint8_t* dst = f.dst + y * f.stride + f.x0 * f.bytes;
  const int64_t srcBytes = static_cast<int64_t>(f.span()) * f.bytes, dstBytes = static_cast<int64_t>(f.n()) * f.bytes;
  for (int64_t b = 0; b < srcBytes && b < kLines * 64; b += 64) __builtin_prefetch(src + b, 0, 3);
  for (int64_t b = 0; b < dstBytes && b < kLines * 64; b += 64) __builtin_prefetch(dst + b, 1, 3);
}

// Runs the window rows of a producer like the neighbourhood driver: with
// DoNormal a first pass collects the range, then the main pass stores. The
// producer's Start() begins a pass; Row(y, out) writes the n computed values
// of window row y, rows in order. `largest`: the largest magnitude of a
// computed value (kLanes). Returns 0, or -3 without a work row.
template <class I, class Raw, class Out, Finish kFinish, class Producer>
int32_t RunRows(RasterContext& ctx, const Frame& f, Producer& producer, double largest = 0.0) {
  static_assert(sizeof(Out) == 1 || sizeof(Out) == 2);
  const size_t n = f.n();
  const size_t tableBytes = kFinish == Finish::kTable ? (size_t{1} << (8 * sizeof(Out))) * sizeof(Out) : 0;
  WorkBlock work;
  if (!work.Acquire({n * sizeof(Raw), tableBytes})) return -3;
  Raw* row = work.Take<Raw>(n * sizeof(Raw));
  Out* table = work.Take<Out>(tableBytes);

  // With DoNormal a first pass collects the range the second maps.
  RasterContext plain = ctx;
  plain.post.DoNormal = 0;
  double low = DBL_MAX, high = -DBL_MAX;
  bool asComputed = false;  // whether the stored values are the computed ones
  bool small = false;       // whether the chain keeps the values within 32 bits
  for (int pass = ctx.post.DoNormal != 0 ? 0 : 1; pass < 2; ++pass) {
    if (pass == 1) {
      if (ctx.post.DoNormal != 0) {
        ctx.post.DoNormal = 1;
        SetNormalisation(ctx, low, high, f.bytes == 2 ? 65535.0 : 255.0);
      }
      if constexpr (kFinish == Finish::kTable) {
        asComputed = BuildTable(ctx, table);
      } else {
        asComputed = std::is_integral_v<Raw> && IsIdentity(ctx.post);
        small = ChainStaysSmall(ctx, largest);
      }
    }
    producer.Start();
    for (int64_t y = f.y0; y < f.y1; ++y) {
      if (y + 1 < f.y1) PrefetchNextRows(f, y + 1);
      Out* out = f.DstRow<Out>(y);
      // Values that are stored as they are go straight to the destination.
      Raw* target = row;
      if constexpr (std::is_same_v<Raw, Out>) {
        if (asComputed) target = out;
      }
      producer.Row(y, target);
      if (pass == 0) {
        RangeRow<I>(row, n, plain, low, high);
      } else if (target != row) {
        continue;
      } else if constexpr (kFinish == Finish::kTable) {
        for (size_t i = 0; i < n; ++i) out[i] = table[row[i]];
      } else if (asComputed) {
        if constexpr (std::is_integral_v<Raw>) NarrowRow<I>(row, n, out);
      } else {
        StoreRow<I>(row, n, out, ctx, small);
      }
    }
  }
  return 0;
}

}  // namespace fastscan
