// libFuzzer entry for the program INI (movra32.ini): the environment reads
// its Option and RawDesc sections and the main window its placement, as at
// start-up; the program's writes at exit keep every other line of the file,
// and what they wrote reads back the same.
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "mvenv/env.h"
#include "mvmainwin/filerules.h"
#include "mvplatform/ini.h"
#include "mvplatform/windowplace.h"

namespace {

using mvfuzz::Require;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // Line ends follow the file's first line when it is written back.
    while (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    pos = end + 1;
  }
  return out;
}

// The key a line sets, trimmed and in lower case ("" for other lines).
std::string KeyOf(const std::string& line) {
  const size_t eq = line.find('=');
  std::string key = line.substr(0, eq);
  const size_t b = key.find_first_not_of(" \t"), e = key.find_last_not_of(" \t");
  key = b == std::string::npos ? "" : key.substr(b, e - b + 1);
  for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return key;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string program = [] {
    std::filesystem::create_directories(mvfuzz::WorkDir() / "program");
    return (mvfuzz::WorkDir() / "program" / "movra32").string();
  }();
  static clsEnv env(program);
  const std::string original(reinterpret_cast<const char*>(data), size);
  std::ofstream(env.IniPath, std::ios::binary | std::ios::trunc) << original;
  IniDiscard(env.IniPath.c_str());
  const char* ini = env.IniPath.c_str();

  env.ReadOption();
  env.ReadRawDesc();
  mvmain::ParsePlacement(IniGetString(ini, "System", "Window", "").substr(0, 63));
  for (const char* key : {"dumpwindow", "resultwindow"})
    WindowPlaceParse(IniGetString(ini, "sys", key, "").substr(0, 63));
  for (int n = 0; n < 5; ++n) IniGetString(ini, "History", ("File0-" + std::to_string(n)).c_str(), "NOENTRY");

  env.WriteOption();
  env.WriteRawDesc();
  Require(IniFlush(ini) == 0);
  const std::string written = Read(env.IniPath);

  // Every line of the file is still there, in its order, but for the keys
  // the program wrote.
  const std::set<std::string> keys = {"dspall", "grid",  "dump",   "beta",  "free",  "cross", "zoom",
                                      "stretch", "cmyktorgb", "width", "height", "depth", "color", "planar",
                                      "endian"};
  const std::vector<std::string> after = Lines(written);
  size_t at = 0;
  for (const std::string& line : Lines(original)) {
    if (keys.count(KeyOf(line)) != 0) continue;  // may have been rewritten
    while (at < after.size() && after[at] != line) ++at;
    Require(at < after.size());
    ++at;
  }

  // What was written reads back as the environment holds it.
  clsEnv again(program);
  IniDiscard(ini);
  again.ReadOption();
  again.ReadRawDesc();
  Require(again.DspAll == env.DspAll && again.Grid == env.Grid && again.Dump == env.Dump && again.Beta == env.Beta &&
          again.Free == env.Free && again.Cross == env.Cross && again.Zoom == env.Zoom &&
          again.Stretch == env.Stretch && again.CMYKToRGB == env.CMYKToRGB);
  Require(again.RawDesc.width == env.RawDesc.width && again.RawDesc.height == env.RawDesc.height &&
          again.RawDesc.bitsPerSample == env.RawDesc.bitsPerSample &&
          again.RawDesc.colourType == env.RawDesc.colourType && again.RawDesc.planar == env.RawDesc.planar &&
          again.RawDesc.byteOrder == env.RawDesc.byteOrder);
  return 0;
}
