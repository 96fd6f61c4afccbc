// libFuzzer entry for BMP files: the program's open (rows read straight into
// place, or through the DIB container), the container's own loader and the
// arithmetic plug-in's operand reader and check. What opens is shown, and
// saved and opened again must be the same image.
#include "image_fuzz.h"
#include "mvimage/mvimage.h"
#include "mvimage/mvrimg.h"
#include "operand_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = mvfuzz::InputFile(data, size);
  CMovraImg image;
  const int rc = image.Load(path.c_str(), 1, 0, 0, 0, 0, 0, 0);
  mvfuzz::Require(rc == 0 || rc == -3 || rc == -4 || rc == -998);
  mvfuzz::Require((rc == 0) == image.HasImage());
  if (rc == 0) {
    imagefuzz::Show(image);
    imagefuzz::RequireRoundTrip(image, 1);
  }

  CMvrImg dib;
  const int loaded = dib.LoadBmp(path.c_str());
  if (rc == 0) mvfuzz::Require(loaded == 0);
  MemFree(LoadBmpFile(path.c_str()));

  // The operand of an image of the file's own size and depth, and of a
  // 24-bit one.
  for (int bits : {8, 24}) {
    tag_IMAGEDESC desc{};
    desc.width = dib.HasImage() ? dib.GetDesc().width : 1;
    desc.height = dib.HasImage() ? dib.GetDesc().height : 1;
    desc.bitsPerSample = 8;
    desc.channels = static_cast<uint16_t>(bits / 8);
    const bool fits = arith::OperandFileMessage(path, desc).empty();
    arith::CImg operand;
    const int read = arith::LoadOperand(operand, path, desc);
    if (fits) mvfuzz::Require(read == 0);
    if (read == 0) {
      mvfuzz::Require(operand.FlipRows() == 0);
      mvfuzz::Require(int64_t{operand.Stride()} * operand.Height() >= (int64_t{operand.Width()} * bits + 7) / 8);
    }
  }
  return 0;
}
