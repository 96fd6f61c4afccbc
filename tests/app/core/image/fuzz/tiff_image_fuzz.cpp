// libFuzzer entry for TIFF files as the program opens them: the library's
// tags and rows turned into a working image of its type, the same as the
// container road gives. What opens is shown, and saved and opened again
// must be the same image.
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = mvfuzz::InputFile(data, size);
  CMovraImg image;
  const int rc = image.Load(path.c_str(), 2, 0, 0, 0, 0, 0, 0);
  mvfuzz::Require((rc == 0) == image.HasImage());
  CMvrImg container;
  CMovraImg imported;
  int want = container.LoadTiff(path.c_str());
  if (want == 0) want = imported.FromDib(container);
  mvfuzz::Require(rc == want);
  if (rc != 0) return 0;
  mvfuzz::Require(image.GetType() == imported.GetType() && imagefuzz::Contents(image) == imagefuzz::Contents(imported));
  imagefuzz::Show(image);
  const tag_IMAGEDESC& d = image.GetDesc();
  // Sides beyond 65535 have no TIFF form of the writer's.
  if (d.width <= 65535 && d.height <= 65535) imagefuzz::RequireRoundTrip(image, 2);
  return 0;
}
