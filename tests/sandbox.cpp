// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "sandbox.hpp"

#if defined(HAVE_SECCOMP)
#include <linux/bpf_common.h>
#include <linux/seccomp.h>
#include <linux/types.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <bit>
#include <cstddef>

namespace {

// The filter loads 32-bit words; a descriptor fits in the low half of the
// 64-bit argument, which comes first only on a little-endian system.
constexpr __u32 firstargumentlow =
    offsetof(seccomp_data, args) + (std::endian::native == std::endian::big ? 4 : 0);

}  // namespace

std::vector<sock_filter> rulesfor(const refusal& r) {
  // Past the descriptor test, if any, to the last rule.
  const __u8 toallow = r.fd >= 0 ? 3 : 1;
  std::vector<sock_filter> rules{
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(r.nr), 0, toallow)};
  if (r.fd >= 0) {
    rules.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, firstargumentlow));
    rules.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(r.fd), 0, 1));
  }
  rules.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<__u32>(r.err)));
  rules.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  return rules;
}

void sandbox(const refusal& r) {
  std::vector<sock_filter> rules = rulesfor(r);
  const sock_fprog filter{static_cast<unsigned short>(rules.size()), rules.data()};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
    _exit(126);
  }
}
#endif
