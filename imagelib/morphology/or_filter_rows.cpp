// Row loops of the template filter: 16 or 32 pixels at a time with byte
// compares, min and max. The source is never written, so the last chunk of
// a row may overlap the one before it.
// Vector arguments never cross a call boundary here: everything is inlined
// into one function per instruction set.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "mvraster_kernels.h"
#include "or_filter_plan.h"
#include "or_filter_rows.h"
#include "or_filter_rule.h"

namespace mvmorph {
namespace {

#define MV_INLINE [[gnu::always_inline]] inline

typedef uint8_t V16 __attribute__((vector_size(16)));
typedef uint8_t V32 __attribute__((vector_size(32)));

using mvraster::LoadSample;
using mvraster::StoreSample;
template <class V>
MV_INLINE V Splat(uint8_t b) {
  return V{} + b;
}
template <class V>
MV_INLINE V Eq(V a, V b) {
  return (V)(a == b);
}

struct Image {
  const uint8_t* src;
  uint8_t* dst;
  int64_t width, height, stride;
  const double* templates;
  OrFilterWork work;
};

// Column 0 of the three source rows around one destination row.
struct Rows {
  const uint8_t* r[3];
};

// Samples under template position P for the pixels from column x on.
template <class V, int P>
MV_INLINE V At(const Rows& rows, int64_t x) {
  return LoadSample<V>(rows.r[P / 3] + x + (P % 3 - 1));
}
template <class V>
MV_INLINE V At(const Rows& rows, int p, int64_t x) {
  return LoadSample<V>(rows.r[p / 3] + x + (p % 3 - 1));
}

struct MinOp {
  template <class V>
  MV_INLINE V operator()(V a, V b) const {
    return a < b ? a : b;
  }
};
struct MaxOp {
  template <class V>
  MV_INLINE V operator()(V a, V b) const {
    return a > b ? a : b;
  }
};

// The pixel and its eight neighbours, or the pixel and its four edge
// neighbours, folded with f.
template <class V, bool Square, class F>
MV_INLINE V Fold(const Rows& r, int64_t x, F f) {
  V m = f(f(At<V, 1>(r, x), At<V, 3>(r, x)), f(At<V, 4>(r, x), At<V, 5>(r, x)));
  m = f(m, At<V, 7>(r, x));
  if constexpr (Square) m = f(f(m, f(At<V, 0>(r, x), At<V, 2>(r, x))), f(At<V, 6>(r, x), At<V, 8>(r, x)));
  return m;
}

// Hit value 0: the pixel turns black when the darkest tested sample is 0.
template <bool Square>
struct AnyZero {
  template <class V>
  MV_INLINE V operator()(const Rows& rows, int64_t x) const {
    return At<V, 4>(rows, x) & ~Eq(Fold<V, Square>(rows, x, MinOp{}), V{});
  }
};

// Hit value 255: the pixel turns white when the brightest tested sample is 255.
template <bool Square>
struct AnyFull {
  template <class V>
  MV_INLINE V operator()(const Rows& rows, int64_t x) const {
    return At<V, 4>(rows, x) | Eq(Fold<V, Square>(rows, x, MaxOp{}), Splat<V>(255));
  }
};

// Any other position set or hit value.
struct AnyOf {
  int count;
  uint8_t position[9];
  uint8_t hit;
  template <class V>
  MV_INLINE V operator()(const Rows& rows, int64_t x) const {
    const V value = Splat<V>(hit);
    V any{};
    for (int i = 0; i < count; ++i) any |= Eq(At<V>(rows, position[i], x), value);
    return (any & value) | (~any & At<V, 4>(rows, x));
  }
};

// Every test as a position and the value spread over a vector, templates
// one after another.
template <class V>
struct General {
  int templateCount;
  const uint8_t* tests;     // tests per template
  const uint8_t* position;  // per test
  const V* value;           // per test
  V hit;
  MV_INLINE V operator()(const Rows& rows, int64_t x) const {
    V s[9];
    s[0] = At<V, 0>(rows, x);
    s[1] = At<V, 1>(rows, x);
    s[2] = At<V, 2>(rows, x);
    s[3] = At<V, 3>(rows, x);
    s[4] = At<V, 4>(rows, x);
    s[5] = At<V, 5>(rows, x);
    s[6] = At<V, 6>(rows, x);
    s[7] = At<V, 7>(rows, x);
    s[8] = At<V, 8>(rows, x);
    V any{};
    int k = 0;
    for (int i = 0; i < templateCount; ++i) {
      V all = ~V{};
      for (const int end = k + tests[i]; k < end; ++k) all &= Eq(s[position[k]], value[k]);
      any |= all;
    }
    return (any & hit) | (~any & s[4]);
  }
};

// Rows too narrow for one vector take the procedure's own rule.
MV_INLINE void ScalarRow(const Image& im, const Rows& rows, uint8_t* d) {
  for (int64_t x = 1; x + 1 < im.width; ++x) {
    const uint8_t* const at[3] = {rows.r[0] + x - 1, rows.r[1] + x - 1, rows.r[2] + x - 1};
    d[x] = OrFilterRule(im.templates, im.work.count, im.work.coefPerTemplate, im.work.hit, at);
  }
}

// Ops whose call operator is a template over the vector type, and ops made
// for one vector type.
template <class V, class Op>
MV_INLINE V Call(const Op& op, const Rows& rows, int64_t x) {
  if constexpr (requires { op(rows, x); })
    return op(rows, x);
  else
    return op.template operator()<V>(rows, x);
}

template <class V, class Op>
MV_INLINE void RunRows(const Image& im, const Op& op) {
  constexpr int64_t L = sizeof(V);
  for (int64_t y = 1; y + 1 < im.height; ++y) {
    const uint8_t* above = im.src + (y - 1) * im.stride;
    const Rows rows{{above, above + im.stride, above + 2 * im.stride}};
    uint8_t* d = im.dst + y * im.stride;
    const int64_t end = im.width - 1;  // one past the last inside column
    if (end - 1 < L) {
      ScalarRow(im, rows, d);
      continue;
    }
    int64_t x = 1;
    for (; x + L <= end; x += L) StoreSample(d + x, Call<V>(op, rows, x));
    if (x < end) StoreSample(d + end - L, Call<V>(op, rows, end - L));
  }
}

template <class V>
MV_INLINE void RunPlan(const Image& im, const OrFilterPlan& plan) {
  constexpr uint16_t kSquare = 0x1FF;  // all eight neighbours and the pixel
  constexpr uint16_t kCross = 0x0BA;   // up, left, the pixel, right, down
  switch (plan.kind) {
    case OrFilterPlan::kKeepAll:
    case OrFilterPlan::kHitAll:
      for (int64_t y = 1; y + 1 < im.height; ++y) {
        uint8_t* d = im.dst + y * im.stride + 1;
        if (plan.kind == OrFilterPlan::kHitAll)
          std::memset(d, plan.hit, static_cast<size_t>(im.width - 2));
        else
          std::memcpy(d, im.src + y * im.stride + 1, static_cast<size_t>(im.width - 2));
      }
      return;
    case OrFilterPlan::kAnyOf:
      if (plan.hit == 0 && plan.positions == kSquare) return RunRows<V>(im, AnyZero<true>{});
      if (plan.hit == 0 && plan.positions == kCross) return RunRows<V>(im, AnyZero<false>{});
      if (plan.hit == 255 && plan.positions == kSquare) return RunRows<V>(im, AnyFull<true>{});
      if (plan.hit == 255 && plan.positions == kCross) return RunRows<V>(im, AnyFull<false>{});
      {
        AnyOf op{0, {}, plan.hit};
        for (uint8_t p = 0; p < 9; ++p)
          if ((plan.positions & (1u << p)) != 0) op.position[op.count++] = p;
        return RunRows<V>(im, op);
      }
    case OrFilterPlan::kGeneral: {
      uint8_t tests[OrFilterPlan::kMaxTemplates];
      uint8_t position[OrFilterPlan::kMaxTemplates * 9];
      V value[OrFilterPlan::kMaxTemplates * 9];
      int k = 0;
      for (int i = 0; i < plan.templateCount; ++i) {
        const ByteTemplate& t = plan.templates[i];
        tests[i] = t.tests;
        for (int j = 0; j < t.tests; ++j, ++k) {
          position[k] = t.test[j].position;
          value[k] = Splat<V>(t.test[j].value);
        }
      }
      return RunRows<V>(im, General<V>{plan.templateCount, tests, position, value, Splat<V>(plan.hit)});
    }
  }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void RunPlanAvx2(const Image& im, const OrFilterPlan& plan) {
  RunPlan<V32>(im, plan);
}
// MV_SIMD=sse2 keeps to the 16-byte loops, so that tests cover both builds.
bool UseAvx2() {
  const char* asked = std::getenv("MV_SIMD");
  return __builtin_cpu_supports("avx2") && (asked == nullptr || std::strcmp(asked, "sse2") != 0);
}
#endif
void RunPlanBase(const Image& im, const OrFilterPlan& plan) { RunPlan<V16>(im, plan); }

}  // namespace

bool RunOrFilterRows(const tag_IMAGEDESC& desc, uint8_t* dst, const uint8_t* src, const double* templates,
                     const OrFilterWork& work) {
  if (desc.bitsPerSample != 8 || desc.channels != 1) return false;
  const int64_t width = desc.width, height = desc.height, stride = desc.stride;
  if (width < 3 || height < 3) return true;  // no inside pixel
  if (stride < width) return false;
  // The loops read rows the destination may already have overwritten.
  const auto extent = static_cast<uintptr_t>((height - 1) * stride + width);
  const auto s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dst);
  if (s < d + extent && d < s + extent) return false;

  OrFilterPlan plan;
  if (!CompileOrFilterPlan(templates, work, &plan)) return false;
  const Image im{src, dst, width, height, stride, templates, work};
#if defined(__x86_64__)
  if (UseAvx2()) {
    RunPlanAvx2(im, plan);
    return true;
  }
#endif
  RunPlanBase(im, plan);
  return true;
}

}  // namespace mvmorph
