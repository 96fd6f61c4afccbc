// What every benchmark sets up the same way: the 4096 x 4096 images of
// random bytes, OpenCV on one thread, the throughput counters, and ours and
// OpenCV's timed in turns.
#pragma once

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <opencv2/core.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "mv/imagedesc.h"

namespace mvbench {

inline constexpr int kSide = 4096;

// From the call on, OpenCV runs every function on the calling thread, so
// that its figures and ours are taken alike. Returns true so that a bench
// can call it once as a namespace-scope initialiser.
inline bool OpenCvOnOneThread() {
  cv::setNumThreads(0);
  return true;
}

// Keeps the process on one core (the one it runs on, unless `taskset` has
// already chosen one), so that neither ours nor OpenCV's figures gain from
// a second core or lose to a move; the core goes into the report's context.
inline void PinToOneCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 1) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof(one), &one);
  }
  benchmark::AddCustomContext("core", std::to_string(sched_getcpu()));
}

// The seed that leaves an image's bytes at zero.
inline constexpr std::nullopt_t kZeros = std::nullopt;

// A packed image kSide pixels wide, its bytes drawn from std::mt19937 with
// the given seed.
struct Image {
  tag_IMAGEDESC desc{};
  std::vector<uint8_t> bytes;

  Image(int bits, int channels, std::optional<uint32_t> seed = 1, int height = kSide) {
    desc.width = kSide;
    desc.height = height;
    desc.bitsPerSample = desc.bitsPerSample2 = static_cast<uint16_t>(bits);
    desc.channels = static_cast<uint16_t>(channels);
    desc.colourType = channels == 1 ? 0 : channels == 3 ? 3 : 5;
    desc.stride = kSide * channels * bits / 8;
    bytes.resize(static_cast<size_t>(desc.stride) * height);
    if (seed) {
      std::mt19937 rng(*seed);
      for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    }
  }

  uint8_t* data() { return bytes.data(); }

  // OpenCV's view of the same bytes: 8- or 16-bit samples, channels interleaved.
  cv::Mat mat() {
    const int depth = desc.bitsPerSample == 16 ? CV_16U : CV_8U;
    return cv::Mat(desc.height, desc.width, CV_MAKETYPE(depth, desc.channels), data(),
                   static_cast<size_t>(desc.stride));
  }
};

// Throughput in bytes per iteration.
inline void SetBytes(benchmark::State& state, int64_t perIteration) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * perIteration);
}
inline void SetBytes(benchmark::State& state, const Image& image) {
  SetBytes(state, static_cast<int64_t>(image.bytes.size()));
}

// Throughput in pixels per iteration, a whole image by default.
inline void SetItems(benchmark::State& state, int64_t perIteration = int64_t{kSide} * kSide) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * perIteration);
}

// Ours, OpenCV's counterpart and a memcpy of `bytes` bytes from `from` to
// `to` in turns, each iteration all three, so that a load on the machine
// meets them alike; the counters give the three times and ours over OpenCV's.
template <class Ours, class OpenCv>
void InTurns(benchmark::State& state, const Ours& ours, const OpenCv& opencv, void* to, const void* from,
             size_t bytes) {
  using Clock = std::chrono::steady_clock;
  Clock::duration oursTime{}, opencvTime{}, copyTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    opencv();
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    std::memcpy(to, from, bytes);
    benchmark::ClobberMemory();
    const auto t3 = Clock::now();
    oursTime += t1 - t0;
    opencvTime += t2 - t1;
    copyTime += t3 - t2;
  }
  const double runs = static_cast<double>(state.iterations());
  auto ms = [runs](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / runs; };
  state.counters["ours_ms"] = ms(oursTime);
  state.counters["opencv_ms"] = ms(opencvTime);
  state.counters["memcpy_ms"] = ms(copyTime);
  state.counters["ours_over_opencv"] = ms(oursTime) / ms(opencvTime);
}

// The machine is shared: the fastest repetition is the steadiest figure.
inline double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace mvbench
