// libFuzzer entry for raw sample files: the input's first eight bytes are
// the file description (width and height, 16 bits each; bits per sample,
// colour type, planar flag, byte order), the rest is the file. What opens is
// shown, and saved and opened again must be the same image.
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mvfuzz::InputReader in(data, size);
  const int width = static_cast<int>(in.Take(2));
  const int height = static_cast<int>(in.Take(2));
  const int bits = static_cast<int>(in.Take(1));
  const int colour = static_cast<int>(in.Take(1));
  const int planar = static_cast<int>(in.Take(1));
  const int order = static_cast<int>(in.Take(1));
  // The description dialog offers sizes that fit the file; keep the image
  // about as large as the input so a run stays short.
  if (int64_t{width} * height > int64_t{4} * (static_cast<int64_t>(in.RestSize()) + 64)) return 0;
  const std::string path = mvfuzz::InputFile(in.Rest(), in.RestSize());
  CMovraImg image;
  const int rc = image.Load(path.c_str(), 0, width, height, bits, colour, planar, order);
  mvfuzz::Require((rc == 0) == image.HasImage());
  if (rc != 0) return 0;
  const tag_IMAGEDESC& d = image.GetDesc();
  mvfuzz::Require(d.width == width && d.height == height && d.bitsPerSample == bits);
  imagefuzz::Show(image);
  imagefuzz::RequireRoundTrip(image, 0);
  return 0;
}
