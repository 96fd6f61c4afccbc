// libFuzzer entry for the parameter store's binary files: the input's first
// byte picks a look-up-table file (one of the eighteen records, the second
// byte its channel) or the kernel file customopr.dat, the rest is the file.
// A new store keeps a file that holds a whole table (or kernel) and replaces
// a shorter one by the default, and takes the default kernel for one that
// holds a NaN or an infinity; what it reads converts an image of the
// record's kind, or convolves gray images as the custom kernel does.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "mvimage/mvimage.h"
#include "mvraster.h"
#include "params_fuzz.h"

namespace {

using mvfuzz::Require;

const tag_DEPTHPRM& RecordOf(const clsMovraPrm& store, int index) {
  return index < DepthKindCount ? store.Depth[index] : store.Disp[index - DepthKindCount];
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file of at least `bytes` stays as it was; a shorter one is replaced by
// one of exactly `bytes`. Either way the store holds the file's first bytes.
void RequireKeptOrReplaced(const std::string& path, const std::vector<uint8_t>& written, const void* held,
                           size_t bytes) {
  const std::vector<uint8_t> now = FileBytes(path);
  Require(written.size() >= bytes ? now == written : now.size() == bytes);
  Require(std::memcmp(held, now.data(), bytes) == 0);
}

// A random-looking image of the record's input kind converted through its
// own tables.
void Convert(const tag_DEPTHPRM& r, const tag_POSTPROC& post) {
  const int colour = r.Channels == 1 ? 0 : r.Channels == 3 ? 3 : 5;
  tag_IMAGEDESC in{}, out{};
  Require(MakeImageDesc(&in, 5, 3, r.InBits, colour, 4, 0, 0, 0, 0) == 0);
  Require(MakeImageDesc(&out, 5, 3, r.OutBits, colour, 4, 0, 0, 0, 0) == 0);
  std::vector<uint8_t> src(static_cast<size_t>(in.totalSize)), dst(static_cast<size_t>(out.totalSize));
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 37 + 11);
  Require(RASTER_Depth(&out, dst.data(), &in, src.data(), r.Lut[0], r.Lut[1], r.Lut[2], r.Lut[3], &post) == 0);
}

// Gray images of both depths convolved with the first (2n + 1)^2 doubles.
void Convolve(const double* kernel, int half, const tag_POSTPROC& post) {
  const int size = 2 * half + 1;
  for (int bits : {8, 16}) {
    tag_IMAGEDESC d{};
    Require(MakeImageDesc(&d, size + 3, size + 2, bits, 0, 4, 0, 0, 0, 0) == 0);
    std::vector<uint8_t> src(static_cast<size_t>(d.totalSize)), dst(src.size());
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 29 + 3);
    Require(RASTER_CustomFilter(&d, dst.data(), src.data(), kernel, size, &post) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string program = paramsfuzz::ProgramPath();
  mvfuzz::InputReader in(data, size);
  const int which = static_cast<int>(in.Take(1) % (paramsfuzz::kTableCount + 1));
  const int channel = static_cast<int>(in.Take(1) % 4);
  const uint32_t flags = in.Take(1);
  const int half = static_cast<int>(in.Take(1) % 6);
  const std::vector<uint8_t> file(in.Rest(), in.Rest() + in.RestSize());
  tag_POSTPROC post{};
  post.DoABSPrep = flags & 1, post.DoLinear = (flags >> 1) & 1, post.DoABSPost = (flags >> 2) & 1;
  post.DoClip = (flags >> 3) & 1, post.DoNormal = (flags >> 4) & 1;
  post.Gain = (flags >> 5) & 1 ? -3.5 : 1.0, post.Offset = 7.0, post.ClipMax = 255.0, post.ClipMin = 0.0;

  // The file in place of the default one, then a store as the program makes it.
  std::string path;
  {
    clsMovraPrm names(program);
    const bool kernel = which == paramsfuzz::kTableCount;
    if (!kernel && channel >= RecordOf(names, which).Channels) return 0;
    path = kernel ? names.Custom.Name : RecordOf(names, which).LUT_Name + "-" + std::to_string(channel) + ".dat";
    paramsfuzz::PutIni(names, "");
  }
  mvfuzz::Require(WriteFileAtomic(path.c_str(), file.data(), file.size()) == 0);
  clsMovraPrm store(program);
  paramsfuzz::Start(store);

  if (which == paramsfuzz::kTableCount) {
    // A kernel with a NaN or an infinity is damaged: the default kernel serves.
    tag_CUSTOMPRM fresh;
    SetDefaultKernel(fresh);
    const std::vector<uint8_t> now = FileBytes(path);
    bool finite = true;
    for (size_t i = 0; i + 8 <= std::min(now.size(), sizeof fresh.Kernel); i += 8) {
      double v;
      std::memcpy(&v, now.data() + i, 8);
      finite = finite && std::isfinite(v);
    }
    if (finite) {
      RequireKeptOrReplaced(path, file, store.Custom.Kernel, sizeof store.Custom.Kernel);
    } else {
      Require(now == file);  // kept as it was
      Require(std::memcmp(store.Custom.Kernel, fresh.Kernel, sizeof fresh.Kernel) == 0);
    }
    if (file.size() < sizeof store.Custom.Kernel) Require(store.Custom.Kernel[4] == 1.0);
    Convolve(store.Custom.Kernel, half, post);
  } else {
    const tag_DEPTHPRM& r = RecordOf(store, which);
    RequireKeptOrReplaced(path, file, r.Lut[channel], static_cast<size_t>(r.LutBytes));
    Convert(r, post);
  }
  return 0;
}
