# The usual hardening of a Debian binary, for the program and its tests alike.
# Position-independent code everywhere; the program is linked as a PIE
# (static or not) in the top-level list, since -pie and -static-pie exclude
# each other.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(
  -fstack-protector-strong
  -fstack-clash-protection
  -fcf-protection
  # Fortification needs the optimiser and warns without it.
  $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
  $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro,-z,now -Wl,-z,noexecstack)
