// The main of a benchmark of windows: a QApplication on the offscreen
// platform unless the caller chose one, then every registered benchmark.
#pragma once
#include <benchmark/benchmark.h>

#include <QApplication>

namespace mvbench {

inline int RunWithQt(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace mvbench
