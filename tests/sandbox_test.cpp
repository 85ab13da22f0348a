// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// The sandbox's rules read as the kernel reads them, so that they can be
// checked where no filter can be installed: under an emulator of a
// big-endian processor among others.

#include "sandbox.hpp"

#if defined(HAVE_SECCOMP)
#include <gtest/gtest.h>
#include <linux/bpf_common.h>
#include <linux/seccomp.h>
#include <linux/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// What the kernel does with the rules for one call, for the three kinds of
// instruction they use.
__u32 verdict(const std::vector<sock_filter>& rules, const seccomp_data& call) {
  __u32 accumulator = 0;
  for (std::size_t at = 0; at < rules.size(); ++at) {
    const sock_filter& rule = rules[at];
    if (rule.code == (BPF_LD | BPF_W | BPF_ABS) && rule.k + 4 <= sizeof call) {
      std::memcpy(&accumulator, reinterpret_cast<const char*>(&call) + rule.k, 4);
    } else if (rule.code == (BPF_JMP | BPF_JEQ | BPF_K)) {
      at += accumulator == rule.k ? rule.jt : rule.jf;
    } else if (rule.code == (BPF_RET | BPF_K)) {
      return rule.k;
    } else {
      ADD_FAILURE() << "instruction " << rule.code << " at " << at << " is not understood";
      return 0;
    }
  }
  ADD_FAILURE() << "the rules end without a verdict";
  return 0;
}

TEST(SandboxRules, RefuseAWriteOnTheirDescriptorAloneOnThisByteOrder) {
  const auto rules = rulesfor({writecall, STDOUT_FILENO, 0});
  const auto on = [](long nr, __u64 fd) {
    seccomp_data call{};
    call.nr = static_cast<int>(nr);
    call.args[0] = fd;
    return call;
  };
  const __u32 refused = SECCOMP_RET_ERRNO;
  EXPECT_EQ(verdict(rules, on(writecall, STDOUT_FILENO)), refused);
  EXPECT_EQ(verdict(rules, on(writecall, STDERR_FILENO)), SECCOMP_RET_ALLOW);
  // Reading the high half would take this for descriptor 1.
  EXPECT_EQ(verdict(rules, on(writecall, __u64{STDOUT_FILENO} << 32)), SECCOMP_RET_ALLOW);
  EXPECT_EQ(verdict(rules, on(getrandomcall, STDOUT_FILENO)), SECCOMP_RET_ALLOW);
}

}  // namespace
#endif
