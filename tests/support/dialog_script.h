// Drives a modal dialog from inside its own event loop: each step waits
// until its condition holds on the active modal dialog, then acts. A dialog
// that never reaches a step is rejected after a bound number of passes, and
// the test fails. Header-only.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <vector>

namespace mvtest {

template <class Dialog>
class DialogScript {
 public:
  struct Step {
    std::function<bool(Dialog&)> ready;
    std::function<void(Dialog&)> act;
  };
  // intervalMs: the pause between passes (0: whenever the loop is idle).
  explicit DialogScript(std::vector<Step> steps, int intervalMs = 0, int maxPasses = 200000)
      : steps_(std::move(steps)), maxPasses_(maxPasses) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Pass(); });
    timer_.start(intervalMs);
  }
  bool Finished() const { return next_ == steps_.size(); }

  static bool Always(Dialog&) { return true; }

 private:
  void Pass() {
    auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
    if (++passes_ > maxPasses_) {
      ADD_FAILURE() << "the dialog never reached step " << next_;
      timer_.stop();
      if (dialog) dialog->reject();
      return;
    }
    if (dialog && steps_[next_].ready(*dialog)) steps_[next_++].act(*dialog);
    if (Finished()) timer_.stop();
  }
  std::vector<Step> steps_;
  int maxPasses_;
  size_t next_ = 0;
  int passes_ = 0;
  QTimer timer_;  // stops with the script
};

}  // namespace mvtest
