// Work done as a user that file permissions apply to. Tests run as root,
// which may write any file; a child process gives that up (user and group
// nobody, no supplementary groups, or a user and groups of the test's
// choosing) and runs the work there.
#pragma once
#include <grp.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

#include "child_process.h"

namespace mvtest {

constexpr uid_t kNobody = 65534;

// Runs `work` in a child process as user `uid` with primary group `gid` and
// the supplementary `groups`, and gives back its result; nullopt when no
// child could be made or the ids could not be taken. A process that is not
// root keeps its own ids: it is such a user already.
inline std::optional<int> RunAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                const std::function<int()>& work) {
  return RunInChild<int>(
      [&] {
        if (::geteuid() != 0) return true;
        return ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(gid, gid, gid) == 0 &&
               ::setresuid(uid, uid, uid) == 0 && ::geteuid() == uid;
      },
      work);
}

// As user and group nobody, without supplementary groups.
inline std::optional<int> RunUnprivileged(const std::function<int()>& work) {
  return RunAs(kNobody, kNobody, {}, work);
}

}  // namespace mvtest
