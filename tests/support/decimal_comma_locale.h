// Runs a test under a locale whose decimal separator is a comma, to prove
// that numbers in files ignore the user's locale. Header-only.
#pragma once
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace mvtest {

// Sets LC_ALL to German (decimal comma) for its lifetime and restores the old
// locale afterwards. When no German locale is installed one is compiled with
// localedef into a folder under the temporary directory (kept for later runs).
// active() is false when neither worked.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    const char* old = std::setlocale(LC_ALL, nullptr);
    old_ = old ? old : "C";
    active_ = TrySet() || (Compile() && TrySet());
  }
  ~DecimalCommaLocale() { std::setlocale(LC_ALL, old_.c_str()); }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
  bool active() const { return active_; }

 private:
  static bool TrySet() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) {
        const std::lconv* conv = std::localeconv();
        if (conv && conv->decimal_point && std::string(conv->decimal_point) == ",") return true;
      }
    }
    return false;
  }
  static bool Compile() {
    auto dir = std::filesystem::temp_directory_path() / "mvtest-locales";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto target = dir / "de_DE.UTF-8";
    if (!std::filesystem::exists(target)) {
      // Built aside and renamed into place, so parallel tests never see half a locale.
      auto temp = dir / ("de_DE.UTF-8.tmp" + std::to_string(::getpid()));
      std::string command = "localedef -i de_DE -f UTF-8 '" + temp.string() + "' >/dev/null 2>&1";
      int status = std::system(command.c_str());
      if (std::filesystem::exists(temp / "LC_NUMERIC")) std::filesystem::rename(temp, target, ec);
      std::filesystem::remove_all(temp, ec);
      (void)status;
      if (!std::filesystem::exists(target / "LC_NUMERIC")) return false;
    }
    ::setenv("LOCPATH", dir.c_str(), 1);
    return true;
  }
  std::string old_;
  bool active_ = false;
};

}  // namespace mvtest
