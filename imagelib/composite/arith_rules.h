// The per-sample rules of the fifteen operations: the value inside and
// outside the operand, and how a post-processed value is stored. The exported
// procedures and the row loops both run these.
#pragma once
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "mvcomposite.h"
#include "mvraster_kernels.h"

namespace mvcomposite {

enum Op : int32_t {
  kAdd = COMPOSITE_OP_ADD,
  kSub = COMPOSITE_OP_SUB,
  kMulti = COMPOSITE_OP_MULTI,
  kDiv = COMPOSITE_OP_DIV,
  kMod = COMPOSITE_OP_MOD,
  kMax = COMPOSITE_OP_MAX,
  kMin = COMPOSITE_OP_MIN,
  kAnd = COMPOSITE_OP_AND,
  kOr = COMPOSITE_OP_OR,
  kXor = COMPOSITE_OP_XOR,
  kSquareSum = COMPOSITE_OP_SQUARESUM,
  kRSS = COMPOSITE_OP_RSS,
  kPow = COMPOSITE_OP_POW,
  kLog = COMPOSITE_OP_LOG,
  kAtan = COMPOSITE_OP_ATAN,
};
constexpr int32_t kOpCount = 15;

// Set once when the library is loaded: ln 2 * 1023.9975 and 2^1023.9975.
extern const double POW_LOG_LIMIT;
extern const double POW_HUGE;

// The largest sample value of T.
template <class T>
constexpr uint32_t kMaxSample = std::is_same_v<T, uint8_t> ? 255u : 65535u;

// Pow in every format, and Multi and SquareSum at 16 bits per sample, store
// by the saturating rule.
template <Op op, class T>
constexpr bool kSaturating = op == kPow || ((op == kMulti || op == kSquareSum) && std::is_same_v<T, uint16_t>);

// Operations whose value is an integer of the samples, so that without
// post-processing they run in integers and store the same bits.
template <Op op>
constexpr bool kIntegral = op != kRSS && op != kPow && op != kLog && op != kAtan;

// The integer type that holds every value of an integral operation: 32 bits
// but for 16-bit Multi (unsigned) and SquareSum (64 bits).
template <Op op, class T>
using IntegralValue =
    std::conditional_t<std::is_same_v<T, uint16_t> && op == kMulti, uint32_t,
                       std::conditional_t<std::is_same_v<T, uint16_t> && op == kSquareSum, int64_t, int32_t>>;

// The value of an integral operation inside the operand, truncated toward
// zero (only Div has a fraction to drop).
template <Op op, class T>
inline IntegralValue<op, T> IntegralInside(uint32_t a, uint32_t b) {
  static_assert(kIntegral<op>);
  using V = IntegralValue<op, T>;
  constexpr V M = kMaxSample<T>;
  const V x = static_cast<V>(a), y = static_cast<V>(b);
  if constexpr (op == kAdd) return x + y;
  if constexpr (op == kSub) return x - y;
  if constexpr (op == kMulti) return x * y;
  if constexpr (op == kDiv) return b > 0 ? x / y : M;
  if constexpr (op == kMod) return b > 0 ? x % y : 0;
  if constexpr (op == kMax) return x > y ? x : y;
  if constexpr (op == kMin) return x < y ? x : y;
  if constexpr (op == kAnd) return x & y;
  if constexpr (op == kOr) return x | y;
  if constexpr (op == kXor) return x ^ y;
  if constexpr (op == kSquareSum) return x * x + y * y;
}

// The value of an integral operation outside the operand.
template <Op op, class T>
inline IntegralValue<op, T> IntegralOutside(uint32_t a) {
  static_assert(kIntegral<op>);
  using V = IntegralValue<op, T>;
  const V x = static_cast<V>(a);
  if constexpr (op == kDiv) return kMaxSample<T>;
  if constexpr (op == kMod) return 0;
  if constexpr (op == kSquareSum) return x * x;
  return x;
}

// The value inside the operand, as the double that post-processing receives.
template <Op op, class T>
inline double Inside(uint32_t a, uint32_t b) {
  constexpr double M = kMaxSample<T>;
  const double x = a, y = b;
  if constexpr (op == kDiv) {
    return b > 0 ? x / y : M;  // real-valued: 7 / 2 is 3.5 before storing
  } else if constexpr (kIntegral<op>) {
    return static_cast<double>(IntegralInside<op, T>(a, b));
  } else if constexpr (op == kRSS) {
    return std::sqrt(x * x + y * y);
  } else if constexpr (op == kPow) {
    if (a == 0) return 0;  // 0^0 too
    if (a == 1) return 1;
    const double lnA = std::log(x);
    return y >= POW_LOG_LIMIT / lnA ? POW_HUGE : std::pow(x, y);
  } else if constexpr (op == kLog) {
    if (a == 0) return b == 0 ? 1 : 0;
    if (b >= 2) return std::log(x) / std::log(y);
    return b == 1 ? M : 0;
  } else {
    static_assert(op == kAtan);
    return (a == 0 && b == 0) ? 0 : std::atan2(x, y);
  }
}

// The value outside the operand.
template <Op op, class T>
inline double Outside(uint32_t a) {
  if constexpr (kIntegral<op>) return static_cast<double>(IntegralOutside<op, T>(a));
  if constexpr (op == kRSS) return a;
  if constexpr (op == kLog) return a == 0 ? 1 : 0;
  return 0;  // Pow, Atan
}

// Stores a post-processed value w: the engine's rule (truncate, keep the low
// bits), or the saturating rule, where w below -2^31 and NaN store 0 and w
// above 2^31 - 1 stores M. V is double, or the integer of an integral value.
template <Op op, class T, class V>
inline T Store(V w) {
  if constexpr (kSaturating<op, T>) {
    if constexpr (std::is_floating_point_v<V>) {
      if (w < -2147483648.0) return 0;
      if (w > 2147483647.0) return static_cast<T>(kMaxSample<T>);
    } else {
      if (static_cast<int64_t>(w) > 2147483647) return static_cast<T>(kMaxSample<T>);  // never below 0
    }
  }
  if constexpr (std::is_floating_point_v<V>) {
    return mvraster::StoreValue<T>(w);
  } else {
    return static_cast<T>(w);
  }
}

}  // namespace mvcomposite
