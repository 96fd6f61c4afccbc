// SMOOTH_GaussianFilter: convolution with the weights exp(-(x^2 + y^2) / 2 sigma^2)
// over the driver's window, normalised by their sum in the linear step of the
// post-processing. The engine's custom-kernel convolution runs it: the same
// driver, procedures and order of sums, so the same bits.
#include <cmath>

#include "fastscan/frame.h"
#include "fastscan/workblock.h"
#include "mvsmooth.h"
#include "smooth_entry.h"

int32_t SMOOTH_GaussianFilter(const tag_IMAGEDESC* desc, void* dst, void* src, double sigma, int32_t size,
                              const tag_POSTPROC* post) {
  if (int32_t rc = mvsmooth::CheckCall(desc, dst, src, size, post); rc != 0) return rc;
  if (fastscan::WindowEmpty(*desc, size, size)) return 0;

  const int64_t half = size / 2;
  const int64_t count = int64_t{size} * size;
  const int64_t distances = 2 * half * half + 1;  // squared distances 0 .. 2 h^2
  fastscan::WorkBlock weightBlock, tableBlock;
  if (!weightBlock.Acquire({static_cast<size_t>(count) * sizeof(double)})) return -3;
  if (!tableBlock.Acquire({static_cast<size_t>(distances) * sizeof(double)})) return -3;
  double* weights = weightBlock.Take<double>(static_cast<size_t>(count) * sizeof(double));
  double* table = tableBlock.Take<double>(static_cast<size_t>(distances) * sizeof(double));

  // exp is evaluated once per squared distance. Sigma 0 weighs all alike.
  const double g = 2.0 * sigma * sigma;
  for (int64_t k = 0; k < distances; ++k) table[k] = g == 0.0 ? 1.0 : std::exp(-static_cast<double>(k) / g);

  // The window the driver reads: an even size reaches one further to the
  // top-left (-h .. h - 1), an odd one is centred (-h .. h).
  double sum = 0.0;
  double* w = weights;
  for (int64_t y = -half; y < size - half; ++y) {
    for (int64_t x = -half; x < size - half; ++x) {
      *w = table[x * x + y * y];
      sum += *w++;
    }
  }

  tag_POSTPROC normalised = *post;
  normalised.Gain = (post->DoLinear != 0 ? post->Gain : 1.0) / sum;
  normalised.DoLinear = 1;
  return RASTER_CustomFilter(desc, dst, src, weights, size, &normalised);
}
