// Environment switches for one scope or one parameterised test: the fast
// paths of the operation libraries read MV_SIMD (sse2, avx2) and
// MV_GENERIC_DRIVER, so one test covers every build on one machine.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace mvtest {

// Sets an environment variable for one scope.
struct ScopedEnv {
  const char* name;
  ScopedEnv(const char* n, const char* value) : name(n) { setenv(name, value, 1); }
  ~ScopedEnv() { unsetenv(name); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
};

// A test run once per vector width: the widest the processor has (null),
// AVX2 and the baseline.
class SimdLevels : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (GetParam() != nullptr) setenv("MV_SIMD", GetParam(), 1);
  }
  void TearDown() override { unsetenv("MV_SIMD"); }
};

inline auto AllSimdLevels() { return ::testing::Values(nullptr, "avx2", "sse2"); }

inline std::string SimdLevelName(const ::testing::TestParamInfo<const char*>& info) {
  return info.param != nullptr ? info.param : "widest";
}

}  // namespace mvtest
