// Writes the seed corpus of one parameter-store fuzz target into <folder>:
// kind mvopt, parameter INIs as the store writes them (defaults and random
// values) and as a hand might leave them; kind dat, table and kernel files
// of every record, whole and short.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "mvparams/movraprm.h"
#include "mvplatform/ini.h"

namespace {

namespace fs = std::filesystem;

// The first byte of a .dat seed: a depth or display table, or this for the kernel.
constexpr int kTables = static_cast<int>(DepthKindCount) + static_cast<int>(DisplayKindCount);

// Counts the files written. It is printed at the end and decides the exit status, so a run with no
// seed exits with 1.
int g_seeds = 0;

void Save(const fs::path& path, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of this statement. A failure to open it
  // is not reported.
  std::ofstream(path, std::ios::binary) << bytes;
  ++g_seeds;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The INI of a store whose every section is used.
std::string WrittenIni(clsMovraPrm& store) {
  // Every common block is marked used, so the written INI holds all of the store's sections.
  for (tag_OPTCOMMON& block : store.DepthCommon) block.Used = 1;
  for (tag_OPTCOMMON& block : store.DispCommon) block.Used = 1;
  for (tag_OPTCOMMON& block : store.FuncCommon) block.Used = 1;
  // The old file is removed first so nothing from an earlier write ends up in this seed.
  fs::remove(store.IniPath);
  IniDiscard(store.IniPath.c_str());
  store.WriteAll();
  store.WriteDisplaySections();
  IniFlush(store.IniPath.c_str());
  return Read(store.IniPath);
}

void MvoptSeeds(const fs::path& dir, const std::string& program) {
  // The fixed seed 21 makes the corpus the same on every run.
  std::mt19937 rng(21);
  clsMovraPrm store(program);
  Save(dir / "defaults.ini", WrittenIni(store));
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  for (tag_DEPTHPRM& r : store.Depth) {
    r.MethodSelect = static_cast<int32_t>(rng() % 3);
    for (auto& channel : r.Lines) {
      // RuleCount runs from 0 to 16, and rule values from 0 to 69999, which goes past 65535.
      channel.RuleCount = static_cast<int32_t>(rng() % 17);
      for (auto& rule : channel.Rule) rule = {static_cast<uint32_t>(rng() % 70000), static_cast<uint32_t>(rng() % 70000),
                                                  static_cast<uint32_t>(rng() % 70000), static_cast<uint32_t>(rng() % 70000)};
    }
    for (auto& selectors : r.BitSelect)
      for (uint8_t& s : selectors) s = static_cast<uint8_t>(rng());
  }
  for (auto& row : store.ChMixer.Mix)
    for (double& w : row) w = any(rng);
  store.Ave.Sigma = any(rng);
  store.Affine[1].XX = any(rng);
  store.FuncCommon[11].PostProc.Gain = any(rng);
  store.FuncCommon[11].WinSize = 40;
  store.FuncCommon[11].SkipNextDlg = 1;
  std::string random = WrittenIni(store);
  Save(dir / "random.ini", random);
  std::string crlf;
  // The CRLF copy has the same content with each \n turned into \r\n.
  for (char c : random) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Save(dir / "random-crlf.ini", crlf);
  // hand.ini holds values the store would not write: overflowing integers, text in a number field,
  // a negative zero, 1e308 and NaN, empty names, a blank Name and out-of-range selectors.
  Save(dir / "hand.ini",
       "; edited by hand\n[Ave]\nWinSize=999999999999\nGain=abc\nSigma=-0\nType=-7\n"
       "[DepthGray8To8]\nMethodSelect=9\nUseSameProc=5\nRC_Linear_RuleCount=99\nRC_Linear_Rule0_InputHi=-1\n"
       "RC_Bit_Select3=300\nLUT_Page=-5\nLUT_Name=\"\"\n[Median]\nRank=-2147483648\n[DeInterlace]\nEven=2\n"
       "[AnalyLoc]\nHorNum=3\nWidth=-1\n[ReSize]\nXX=1e308\nValueX=nan\nAutoSize=7\nInterpolation=-1\n"
       "[Custom]\nName=\nAutoCorrect=3\n[Morph]\nNeighbor=-1\n");
}

void DatSeeds(const fs::path& dir, const std::string& program) {
  std::mt19937 rng(21);
  clsMovraPrm store(program);
  int n = 0;
  // Each .dat seed starts with the four header bytes the fuzz target takes: table index, channel,
  // a random flags byte and a half-size from 0 to 5. The file's random content follows, one byte
  // short when cut is set.
  auto save = [&](int which, int channel, size_t bytes, bool cut) {
    std::string file = {static_cast<char>(which), static_cast<char>(channel), static_cast<char>(rng()),
                        static_cast<char>(rng() % 6)};
    for (size_t i = 0; i < bytes - (cut ? 1 : 0); ++i) file += static_cast<char>(rng());
    Save(dir / ("dat-" + std::to_string(n++)), file);
  };
  for (int which = 0; which < kTables; ++which) {
    const tag_DEPTHPRM& r = which < DepthKindCount ? store.Depth[which] : store.Disp[which - DepthKindCount];
    // Tables larger than 512 bytes are skipped, except DepthGray16To8, which stands for all of
    // them.
    if (r.LutBytes > 512 && which != DepthGray16To8) continue;  // the large tables are alike
    save(which, 0, static_cast<size_t>(r.LutBytes), false);
    // Each table gets a whole file for channel 0 and a one-byte-short file for its last channel.
    save(which, r.Channels - 1, static_cast<size_t>(r.LutBytes), true);
  }
  // Kernel files: plain coefficients, and the doubles no kernel should hold.
  std::vector<double> kernel(51 * 51);
  // 51 * 51 whole-number coefficients from -4 to 4.
  for (double& k : kernel) k = static_cast<double>(static_cast<int>(rng() % 9) - 4);
  const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e308, -1e308, 5e-324};
  for (int variant = 0; variant < 3; ++variant) {
    // Variants 1 and 2 overwrite the first 121 doubles with the odd values in rotation, each
    // variant starting at a different one. Variant 0 stays plain.
    if (variant > 0)
      for (size_t i = 0; i < 121; ++i) kernel[i] = odd[(i + variant) % 6];
    // The header picks the kernel (index kTables) on channel 0, with flags 0, 17 or 34 and a
    // half-size of 1 to 3.
    std::string file = {static_cast<char>(kTables), 0, static_cast<char>(variant * 17),
                        static_cast<char>(variant + 1)};
    file.append(reinterpret_cast<const char*>(kernel.data()), kernel.size() * sizeof(double));
    Save(dir / ("kernel-" + std::to_string(variant)), file);
  }
  // After the header come only three bytes, fewer than one double, so the file is a short kernel
  // file.
  std::string shortKernel = {static_cast<char>(kTables), 0, 0, 2, 1, 2, 3};
  Save(dir / "kernel-short", shortKernel);
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly a folder and a kind are expected; anything else exits with 2.
  if (argc != 3) return 2;
  const fs::path dir = argv[1];
  const std::string kind = argv[2];
  fs::create_directories(dir);
  // The store is built from a program path inside dir/.program, and that folder is removed once
  // the seeds are written.
  const fs::path work = dir / ".program";
  fs::create_directories(work);
  const std::string program = (work / "movra32").string();
  // An unknown kind writes no seeds, so the run exits with 1.
  if (kind == "mvopt") MvoptSeeds(dir, program);
  if (kind == "dat") DatSeeds(dir, program);
  fs::remove_all(work);
  std::printf("%d seeds\n", g_seeds);
  return g_seeds > 0 ? 0 : 1;
}
