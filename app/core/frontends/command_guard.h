// The ways in and out end in a message code, never in an exception that
// would reach the person as a bare English text and end the program: memory
// that runs out anywhere on the road is the memory code, anything else the
// operation's own failure code.
#pragma once
#include <exception>
#include <new>

namespace mvfrontends {

constexpr int kNoMemory = -201;

template <typename Step>
int Guarded(int failure, Step&& step, int noMemory = kNoMemory) noexcept {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return noMemory;
  } catch (const std::exception&) {
    return failure;
  }
}

}  // namespace mvfrontends
