// Splitting the rows of an entry point's fast loop across threads. Every
// row is computed exactly as in one thread, so the bits do not depend on the
// split; results that combine rows (ranges) are combined in part order.
#pragma once
#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace mvraster {

// How many parts `rows` rows of `workPerRow` units each are worth: enough
// work per thread to pay for starting it, at most one per core (8 at most).
inline int PartsFor(int64_t rows, int64_t workPerRow) {
  constexpr int64_t kMinWorkPerPart = int64_t{1} << 18;
  const int64_t cores = std::clamp<int64_t>(std::thread::hardware_concurrency(), 1, 8);
  const int64_t byWork = rows * std::max<int64_t>(workPerRow, 1) / kMinWorkPerPart;
  return static_cast<int>(std::clamp<int64_t>(std::min(byWork, rows), 1, cores));
}

// Runs body(first, last, part) for each part of [0, rows); part 0 on the
// calling thread. A thread that cannot be started runs its part here.
template <class Body>
void RunParts(int parts, int64_t rows, const Body& body) {
  auto first = [&](int p) { return rows * p / parts; };
  std::vector<std::thread> threads;
  int started = 1;
  try {
    threads.reserve(static_cast<size_t>(parts));
    for (; started < parts; ++started)
      threads.emplace_back([&body, a = first(started), b = first(started + 1), p = started] { body(a, b, p); });
  } catch (...) {
  }
  for (int p = started; p < parts; ++p) body(first(p), first(p + 1), p);
  body(first(0), first(1), 0);
  for (auto& t : threads) t.join();
}

// Whether two byte ranges share a byte; aliased images run in one thread,
// in the generic scan order.
inline bool Overlaps(const void* a, int64_t aBytes, const void* b, int64_t bBytes) {
  const auto pa = reinterpret_cast<uintptr_t>(a), pb = reinterpret_cast<uintptr_t>(b);
  return pa < pb + static_cast<uint64_t>(bBytes) && pb < pa + static_cast<uint64_t>(aBytes);
}

}  // namespace mvraster
