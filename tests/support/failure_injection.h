// Faults on purpose: the n-th allocation of a movable block, or the n-th
// disk step of a whole-file write, fails while an injector is installed.
// Header-only: a test that includes it links mvplatform.
#pragma once
#include <cstddef>

#include "mvplatform/fileio.h"
#include "mvplatform/memblock.h"

namespace mvtest {

// Counts what the hook is asked and answers "fail" to request number n
// (1-based; 0 never fails). One injector of a kind at a time.
template <typename Tag>
class NthFailure {
 public:
  explicit NthFailure(int n) {
    failAt() = n;
    count() = 0;
    failed() = false;
  }
  NthFailure(const NthFailure&) = delete;
  NthFailure& operator=(const NthFailure&) = delete;
  // Requests seen so far, and whether the one that failed came.
  static int Requests() { return count(); }
  static bool Failed() { return failed(); }

 protected:
  static int Answer() {
    if (++count() != failAt()) return 0;
    failed() = true;
    return 1;
  }

 private:
  static int& failAt() { static int n = 0; return n; }
  static int& count() { static int n = 0; return n; }
  static bool& failed() { static bool f = false; return f; }
};

struct AllocationTag {};
class FailNthAllocation : public NthFailure<AllocationTag> {
 public:
  explicit FailNthAllocation(int n) : NthFailure(n) { MemSetFailHook([](size_t) { return Answer(); }); }
  ~FailNthAllocation() { MemSetFailHook(nullptr); }
};

struct FileStepTag {};
class FailNthFileStep : public NthFailure<FileStepTag> {
 public:
  explicit FailNthFileStep(int n) : NthFailure(n) { FileSetWriteFailHook([](int) { return Answer(); }); }
  ~FailNthFileStep() { FileSetWriteFailHook(nullptr); }
};

}  // namespace mvtest
