// Fixed-width vectors for the row loops of the neighbourhood filters, and
// the choice between builds of one loop for SSE2, AVX2 and AVX-512.
//
// A loop is written once as a template over an Isa (the vector width); the
// FASTSCAN_VARIANTS macro compiles it three times with the matching target
// and picks one at run time. All lane operations are exact integer or IEEE
// double operations, so every width gives the same bits. Loop bodies are
// generic lambdas that take a lane token, a vector or a scalar, so that the
// same text serves whole vectors and the elements left over.
#pragma once
#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

// Vectors only cross inlined calls inside one target, never an ABI boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace fastscan {

template <int Bytes>
struct Isa {
  static constexpr int kBytes = Bytes;
  template <class T>
  static constexpr int kLanes = Bytes / static_cast<int>(sizeof(T));
};

template <class T, int N>
struct VecOf {
  typedef T type __attribute__((vector_size(N * sizeof(T))));
};
// N lanes of T.
template <class T, int N>
using Vec = typename VecOf<T, N>::type;
// As many lanes of T as the Isa's width holds.
template <class I, class T>
using VecFor = Vec<T, I::template kLanes<T>>;

// Whether a loop body was handed a scalar (rather than a vector) token.
template <class X>
constexpr bool kScalar = std::is_arithmetic_v<X>;

template <class X>
struct LaneInfo {
  using type = X;
  static constexpr int kCount = 1;
};
template <class X>
  requires(!kScalar<X>)
struct LaneInfo<X> {
  using type = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<X>()[0])>>;
  static constexpr int kCount = sizeof(X) / sizeof(type);
};
// Lanes of a vector (1 for a scalar).
template <class X>
constexpr int kLanesOf = LaneInfo<X>::kCount;

// As many lanes of T as X has (T itself for a scalar X).
template <class T, class X>
using LanesLike = std::conditional_t<kScalar<X>, T, Vec<T, kLanesOf<X>>>;

// Unaligned loads and stores of a vector or a scalar, as plain accesses
// through a type of alignment 1 that may alias anything.
template <class V>
struct Unaligned {
  typedef V type __attribute__((aligned(1), may_alias));
};
template <class V, class T>
inline V Load(const T* p) {
  return *reinterpret_cast<const typename Unaligned<V>::type*>(p);
}
template <class V, class T>
inline void Store(T* p, const V& v) {
  *reinterpret_cast<typename Unaligned<V>::type*>(p) = v;
}
// kLanesOf<X> elements of T from p.
template <class X, class T>
inline LanesLike<T, X> LoadLike(const T* p) {
  return Load<LanesLike<T, X>>(p);
}

template <size_t Bytes>
using SignedOf = std::conditional_t<Bytes == 1, int8_t, std::conditional_t<Bytes == 2, int16_t, int32_t>>;

// Lanes converted to U: integers modulo, to doubles exactly, from doubles
// truncated toward zero (in range only). Integers widen and narrow one size
// at a time, which every build turns into a few instructions.
template <class U, class V>
inline LanesLike<U, V> Convert(const V& v) {
  if constexpr (kScalar<V>) {
    return static_cast<U>(v);
  } else {
    using T = typename LaneInfo<V>::type;
    if constexpr (std::is_integral_v<T> && sizeof(T) < 4 && sizeof(U) > 2 * sizeof(T)) {
      return Convert<U>(Convert<SignedOf<2 * sizeof(T)>>(v));
    } else if constexpr (std::is_integral_v<T> && std::is_integral_v<U> && sizeof(T) > 2 * sizeof(U)) {
      return Convert<U>(Convert<SignedOf<sizeof(T) / 2>>(v));
    } else {
      return __builtin_convertvector(v, LanesLike<U, V>);
    }
  }
}

template <size_t S, class V, size_t... K>
inline V LanesUp(const V& v, std::index_sequence<K...>) {
  return __builtin_shufflevector(v, V{}, (K >= S ? K - S : sizeof...(K))...);
}
template <class V, size_t... K>
inline V LastLaneEverywhere(const V& v, std::index_sequence<K...>) {
  return __builtin_shufflevector(v, v, ((void)K, sizeof...(K) - 1)...);
}

template <size_t S, class V, size_t... K>
inline V LanesFromPair(const V& a, const V& b, std::index_sequence<K...>) {
  return __builtin_shufflevector(a, b, (K + S)...);
}
// Lanes S, S + 1, ... of a followed by b: the values S elements further on,
// when a and b hold consecutive elements.
template <size_t S, class V>
inline V LanesFrom(const V& a, const V& b) {
  if constexpr (sizeof(V) == 16) {
    // The baseline lacks a byte-aligning shuffle, and the generic one
    // would go lane by lane: two whole-register shifts instead.
    constexpr int kBytes = static_cast<int>(S * sizeof(a[0]));
    return reinterpret_cast<V>(_mm_or_si128(_mm_srli_si128(reinterpret_cast<__m128i>(a), kBytes),
                                            _mm_slli_si128(reinterpret_cast<__m128i>(b), 16 - kBytes)));
  } else {
    return LanesFromPair<S>(a, b, std::make_index_sequence<kLanesOf<V>>());
  }
}

// The running sums of the lanes (lane k: lanes 0..k), modulo the lane type.
template <class V>
inline V RunningSum(V v) {
  constexpr size_t kL = kLanesOf<V>;
  [&]<size_t... S>(std::index_sequence<S...>) {
    ((v += LanesUp<(size_t{1} << S)>(v, std::make_index_sequence<kL>())), ...);
  }(std::make_index_sequence<std::bit_width(kL) - 1>());
  return v;
}

// The last lane in every lane.
template <class V>
inline V LastLane(const V& v) {
  return LastLaneEverywhere(v, std::make_index_sequence<kLanesOf<V>>());
}

// 16-bit unsigned lanes of the baseline, which has no minimum or maximum
// for them: by the saturating difference, two operations where the
// comparison takes five.
template <class V>
constexpr bool kBaselineU16 = !kScalar<V> && sizeof(V) == 16 && std::is_same_v<typename LaneInfo<V>::type, uint16_t>;

template <class V>
inline V Min(V a, V b) {
  if constexpr (kBaselineU16<V>) {
    return a - reinterpret_cast<V>(_mm_subs_epu16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
  } else {
    return a < b ? a : b;
  }
}
template <class V>
inline V Max(V a, V b) {
  if constexpr (kBaselineU16<V>) {
    return b + reinterpret_cast<V>(_mm_subs_epu16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
  } else {
    return a < b ? b : a;
  }
}

// Every row loop takes rows of at least this many elements (the lanes of
// the widest vector of bytes), so that it runs on whole vectors only.
constexpr size_t kMinRow = 64;

// Runs f(V{}, i) over [0, n) a vector at a time, n at least one vector; a
// short tail is covered by one more vector ending at n, so f must be a pure
// function of its inputs.
template <class V, class F>
inline void ForChunks(size_t n, F&& f) {
  constexpr size_t kL = kLanesOf<V>;
  // One call site, so that the body is expanded once.
  for (size_t i = 0;; i = i + 2 * kL <= n ? i + kL : n - kL) {
    f(V{}, i);
    if (i + kL >= n) break;
  }
}

// Runs f(V{}, i) over the whole vectors in [0, n) and f(S{}, i) over the
// rest: for updates in place, which may not run twice on one element.
template <class V, class S, class F>
inline void ForSplit(size_t n, F&& f) {
  constexpr size_t kL = kLanesOf<V>;
  size_t i = 0;
  for (; i + kL <= n; i += kL) f(V{}, i);
  for (; i < n; ++i) f(S{}, i);
}

// Runs f(V{}, i) for i = 0, L, 2L, ... below n: for work arrays with room
// for the vector that crosses n.
template <class V, class F>
inline void ForPadded(size_t n, F&& f) {
  constexpr size_t kL = kLanesOf<V>;
  for (size_t i = 0; i < n; i += kL) f(V{}, i);
}

template <class V, size_t... K>
inline auto JoinPair(const V& a, const V& b, std::index_sequence<K...>) {
  return __builtin_shufflevector(a, b, K...);
}
// part(0) .. part(kParts - 1), vectors of one type, side by side in one
// vector of kParts times their lanes.
template <int kParts, class F>
inline auto Join(F&& part) {
  if constexpr (kParts == 1) {
    return part(0);
  } else {
    const auto low = Join<kParts / 2>(part);
    const auto high = Join<kParts / 2>([&](int k) { return part(k + kParts / 2); });
    return JoinPair(low, high, std::make_index_sequence<2 * kLanesOf<decltype(low)>>());
  }
}

// Calls f(std::integral_constant<int, n>{}) for 1 <= n <= kMost, so that a
// small count known only at run time becomes a constant the loop unrolls.
template <int kMost, class F>
inline void WithCount(int n, F&& f) {
  [&]<int... K>(std::integer_sequence<int, K...>) {
    ((n == K + 1 ? (f(std::integral_constant<int, K + 1>{}), 0) : 0), ...);
  }(std::make_integer_sequence<int, kMost>());
}

enum class Level { kSse2 = 0, kAvx2 = 1, kAvx512 = 2 };

// The widest build this processor runs. MV_SIMD=sse2|avx2 lowers it, so
// that tests compare every build on one machine.
inline Level SimdLevel() {
  Level level = Level::kSse2;
  if (__builtin_cpu_supports("avx2")) level = Level::kAvx2;
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq"))
    level = Level::kAvx512;
  if (const char* asked = std::getenv("MV_SIMD")) {
    Level cap = level;
    if (std::strcmp(asked, "sse2") == 0) cap = Level::kSse2;
    if (std::strcmp(asked, "avx2") == 0) cap = Level::kAvx2;
    if (cap < level) level = cap;
  }
  return level;
}

}  // namespace fastscan

#define FASTSCAN_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq"), flatten))
#define FASTSCAN_TARGET_AVX2 __attribute__((target("avx2"), flatten))
#define FASTSCAN_TARGET_SSE2 __attribute__((flatten))

// Defines `Ret name(params)` that runs `impl<Isa>(args)` built for the widest
// vectors the processor has. `impl` is a function template over the Isa.
#define FASTSCAN_VARIANTS(Ret, name, impl, params, args)                                           \
  FASTSCAN_TARGET_AVX512 static Ret name##Avx512 params { return impl<::fastscan::Isa<64>> args; } \
  FASTSCAN_TARGET_AVX2 static Ret name##Avx2 params { return impl<::fastscan::Isa<32>> args; }     \
  FASTSCAN_TARGET_SSE2 static Ret name##Sse2 params { return impl<::fastscan::Isa<16>> args; }     \
  Ret name params {                                                                                \
    switch (::fastscan::SimdLevel()) {                                                             \
      case ::fastscan::Level::kAvx512:                                                             \
        return name##Avx512 args;                                                                  \
      case ::fastscan::Level::kAvx2:                                                               \
        return name##Avx2 args;                                                                    \
      default:                                                                                     \
        return name##Sse2 args;                                                                    \
    }                                                                                              \
  }
