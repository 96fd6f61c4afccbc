// The raster engine on 4096 x 4096 images beside memcpy of the same image
// and OpenCV's nearest operations, in one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "bench_image.h"
#include "mvraster.h"

namespace {

using mvbench::Image;

// Baseline for the 8-bit gray cases: one 16 MiB copy per iteration.
void Memcpy8(benchmark::State& state) {
  Image src(8, 1), dst(8, 1);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.bytes.size());
    benchmark::ClobberMemory();
  }
  mvbench::SetBytes(state, src);
}

// Each image is twice the 8-bit size, so one iteration copies 32 MiB.
void Memcpy16(benchmark::State& state) {
  Image src(16, 1), dst(16, 1);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.bytes.size());
    benchmark::ClobberMemory();
  }
  mvbench::SetBytes(state, src);
}

// The row driver with the gray copy procedure: one indirect call per pixel.
void TranseCopy8(benchmark::State& state) {
  Image src(8, 1), dst(8, 1);
  const RasterProcs procs = {RASTER_Copy8Proc, RASTER_PrepLine, RASTER_PostLine, {RASTER_Prep}, {RASTER_Post}};
  for (auto _ : state) {
    // The context and geometry are zero-initialised inside the loop, so each call starts with
    // fresh state.
    RasterContext ctx{};
    DstGeometry geometry{};
    benchmark::DoNotOptimize(
        RASTER_Transe(&ctx, &dst.desc, dst.data(), &src.desc, src.data(), &geometry, &procs));
  }
  mvbench::SetBytes(state, src);
}

// The neighbourhood driver with the 3 x 3 convolution procedure.
void Filter3x3(benchmark::State& state) {
  Image src(8, 1), dst(8, 1);
  // A binomial 3 x 3 kernel whose weights sum to 16. After the division they sum to 1; for
  // example, the centre becomes 4/16 = 0.25.
  double coef[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
  for (double& c : coef) c /= 16;
  RasterProcs procs = {RASTER_Filter8Proc, RASTER_PrepLineFilter, RASTER_PostLineFilter, {}, {}};
  // The filter hooks are assigned by name after the aggregate leaves those members empty.
  procs.prepFilter = RASTER_PrepFilter;
  procs.postFilter = RASTER_PostFilter;
  for (auto _ : state) {
    RasterContext ctx{};
    FilterKernel kernel{};
    // The kernel only points at coef, so coef must outlive every call.
    kernel.coef = coef;
    kernel.kw = kernel.kh = 3;
    benchmark::DoNotOptimize(RASTER_Filter(&ctx, &src.desc, dst.data(), src.data(), &kernel, &procs));
  }
  mvbench::SetBytes(state, src);
}

void DepthLut8(benchmark::State& state) {
  Image src(8, 1), dst(8, 1);
  std::vector<uint8_t> table(256);
  // The table inverts each sample: 0 maps to 255 and 200 maps to 55.
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(255 - v);
  const tag_POSTPROC post{};
  for (auto _ : state)
    benchmark::DoNotOptimize(RASTER_Depth(&dst.desc, dst.data(), &src.desc, src.data(), table.data(), nullptr,
                                          nullptr, nullptr, &post));
  mvbench::SetBytes(state, src);
}

void OpenCvLut8(benchmark::State& state) {
  Image src(8, 1), dst(8, 1);
  // It is the same inversion as a 1 x 256 table, so both benchmarks do identical work.
  cv::Mat table(1, 256, CV_8U);
  for (int v = 0; v < 256; ++v) table.at<uint8_t>(v) = static_cast<uint8_t>(255 - v);
  cv::Mat in = src.mat(), out = dst.mat();
  for (auto _ : state) cv::LUT(in, table, out);
  mvbench::SetBytes(state, src);
}

void Depth16To8(benchmark::State& state) {
  Image src(16, 1), dst(8, 1);
  std::vector<uint8_t> table(65536);
  // Each 16-bit sample keeps its high byte: 0x1234 maps to 0x12 and 65535 to 255.
  for (int v = 0; v < 65536; ++v) table[v] = static_cast<uint8_t>(v >> 8);
  const tag_POSTPROC post{};
  for (auto _ : state)
    benchmark::DoNotOptimize(RASTER_Depth(&dst.desc, dst.data(), &src.desc, src.data(), table.data(), nullptr,
                                          nullptr, nullptr, &post));
  // Throughput is counted on the 32 MiB 16-bit source, not the 16 MiB output.
  mvbench::SetBytes(state, src);
}

void DepthRgb8(benchmark::State& state) {
  Image src(8, 3), dst(8, 3);
  std::vector<uint8_t> table(256);
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(255 - v);
  const tag_POSTPROC post{};
  for (auto _ : state)
    benchmark::DoNotOptimize(RASTER_Depth(&dst.desc, dst.data(), &src.desc, src.data(), table.data(), table.data(),
                                          table.data(), nullptr, &post));
  mvbench::SetBytes(state, src);
}

void OpenCvLutRgb8(benchmark::State& state) {
  Image src(8, 3), dst(8, 3);
  // A three-channel table makes cv::LUT look up each channel separately, matching the three tables
  // passed to RASTER_Depth.
  cv::Mat table(1, 256, CV_8UC3);
  for (int v = 0; v < 256; ++v) table.at<cv::Vec3b>(v) = cv::Vec3b::all(static_cast<uint8_t>(255 - v));
  cv::Mat in = src.mat(), out = dst.mat();
  for (auto _ : state) cv::LUT(in, table, out);
  mvbench::SetBytes(state, src);
}

// Builds size * size weights drawn uniformly from [-1, 1) and divided by size; for size 3 each
// weight lies in [-1/3, 1/3). The fixed seed gives our filter and OpenCV the identical kernel.
std::vector<double> Kernel(int size) {
  std::vector<double> k(static_cast<size_t>(size) * size);
  std::mt19937 rng(2);
  for (auto& w : k) w = std::uniform_real_distribution<double>(-1.0, 1.0)(rng) / size;
  return k;
}

void CustomFilter8(benchmark::State& state) {
  // The argument is the kernel side, registered as 3 and 15.
  const int size = static_cast<int>(state.range(0));
  Image src(8, 1), dst(8, 1);
  const std::vector<double> k = Kernel(size);
  const tag_POSTPROC post{};
  for (auto _ : state)
    benchmark::DoNotOptimize(RASTER_CustomFilter(&src.desc, dst.data(), src.data(), k.data(), size, &post));
  mvbench::SetBytes(state, src);
}

void CustomFilter16(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Image src(16, 1), dst(16, 1);
  const std::vector<double> k = Kernel(size);
  const tag_POSTPROC post{};
  for (auto _ : state)
    benchmark::DoNotOptimize(RASTER_CustomFilter(&src.desc, dst.data(), src.data(), k.data(), size, &post));
  mvbench::SetBytes(state, src);
}

// OpenCV's correlation with a double kernel, 8-bit in and out (saturating
// where the engine wraps).
void OpenCvFilter2D8(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Image src(8, 1), dst(8, 1);
  const std::vector<double> k = Kernel(size);
  // The Mat wraps the vector's weights without copying. The const_cast only satisfies the
  // constructor, since filter2D only reads the kernel.
  cv::Mat kernel(size, size, CV_64F, const_cast<double*>(k.data()));
  cv::Mat in = src.mat(), out = dst.mat();
  // A depth of -1 keeps the output at the input depth, the anchor is the kernel centre, the delta
  // is 0, and the constant border pads with zeros.
  for (auto _ : state) cv::filter2D(in, out, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
  mvbench::SetBytes(state, src);
}

void OpenCvFilter2D16(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Image src(16, 1), dst(16, 1);
  const std::vector<double> k = Kernel(size);
  cv::Mat kernel(size, size, CV_64F, const_cast<double*>(k.data()));
  cv::Mat in = src.mat(), out = dst.mat();
  for (auto _ : state) cv::filter2D(in, out, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
  mvbench::SetBytes(state, src);
}

}  // namespace

// Wall-clock time, not CPU time, decides the reported figures.
BENCHMARK(Memcpy8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TranseCopy8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Filter3x3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DepthLut8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvLut8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DepthRgb8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvLutRgb8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Memcpy16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Depth16To8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CustomFilter8)->Arg(3)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvFilter2D8)->Arg(3)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CustomFilter16)->Arg(3)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvFilter2D16)->Arg(3)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
