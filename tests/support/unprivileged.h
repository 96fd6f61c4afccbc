// Work done as a user that file permissions apply to. Tests run as root,
// which may write any file; a child process gives that up (user and group
// nobody, no supplementary groups) and runs the work there.
#pragma once
#include <grp.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "child_process.h"

namespace mvtest {

constexpr uid_t kNobody = 65534;

// Runs `work` in a child process as an unprivileged user and gives back its
// result; nullopt when no child could be made or root could not be given
// up. A process that is not root already is such a user and keeps its ids.
inline std::optional<int> RunUnprivileged(const std::function<int()>& work) {
  return RunInChild<int>(
      [] {
        if (::geteuid() != 0) return true;
        return ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
               ::setresuid(kNobody, kNobody, kNobody) == 0 && ::geteuid() == kNobody;
      },
      work);
}

}  // namespace mvtest
