// Row loops of the arithmetic operations: the same rules as the exported
// procedures, without a call per pixel. Without post-processing the integral
// operations run in integers, which store the same bits as their doubles.
#include "arith_rows.h"

#include <array>
#include <utility>

#include "arith_rules.h"

namespace mvcomposite {
namespace {

template <Op op, class T, bool kPost>
void Row(const RasterContext& ctx, const uint8_t* src, const uint8_t* operand, uint8_t* dst, size_t nInside,
         size_t nOutside) {
  using mvraster::LoadSample;
  using mvraster::StoreSample;
  for (size_t i = 0; i < nInside; ++i) {
    const uint32_t a = LoadSample<T>(src + i * sizeof(T));
    const uint32_t b = LoadSample<T>(operand + i * sizeof(T));
    if constexpr (kIntegral<op> && !kPost) {
      StoreSample<T>(dst + i * sizeof(T), Store<op, T>(IntegralInside<op, T>(a, b)));
    } else {
      const double v = Inside<op, T>(a, b);
      StoreSample<T>(dst + i * sizeof(T), Store<op, T>(kPost ? RasterPostProcess(ctx, v) : v));
    }
  }
  src += nInside * sizeof(T);
  dst += nInside * sizeof(T);
  for (size_t i = 0; i < nOutside; ++i) {
    const uint32_t a = LoadSample<T>(src + i * sizeof(T));
    if constexpr (kIntegral<op> && !kPost) {
      StoreSample<T>(dst + i * sizeof(T), Store<op, T>(IntegralOutside<op, T>(a)));
    } else {
      const double v = Outside<op, T>(a);
      StoreSample<T>(dst + i * sizeof(T), Store<op, T>(kPost ? RasterPostProcess(ctx, v) : v));
    }
  }
}

template <class T, bool kPost, size_t... I>
constexpr auto RowTable(std::index_sequence<I...>) {
  return std::array<ArithRow, sizeof...(I)>{Row<static_cast<Op>(I), T, kPost>...};
}

template <class T, bool kPost>
constexpr auto kRows = RowTable<T, kPost>(std::make_index_sequence<kOpCount>{});

}  // namespace

ArithRow ArithRowFor(int32_t operation, int bitsPerSample, bool post) {
  if (operation < 0 || operation >= kOpCount) return nullptr;
  if (bitsPerSample == 8) return post ? kRows<uint8_t, true>[operation] : kRows<uint8_t, false>[operation];
  if (bitsPerSample == 16) return post ? kRows<uint16_t, true>[operation] : kRows<uint16_t, false>[operation];
  return nullptr;
}

}  // namespace mvcomposite
