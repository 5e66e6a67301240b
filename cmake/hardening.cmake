# Debian's hardening flags, as `DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags` gives them to the programs Debian ships (bookworm's dpkg
# lacks the last two, which later dpkg adds under the same option), for every
# target of a build with optimisation: _FORTIFY_SOURCE does nothing without it.
#   fortify      -D_FORTIFY_SOURCE=2: checked string and memory calls
#   stackprotector  -fstack-protector-strong
#   format       -Wformat -Werror=format-security
#   relro, bindnow  -z relro -z now: relocations resolved at start, then read-only
#   pie          position-independent program, so that it loads at a random address
#   stackclash   -fstack-clash-protection
#   branch       -fcf-protection (x86: Intel CET's shadow stack and branch tracking)
# `hardening-check` checks the packaged program for them (tests/package).
if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR NOT CMAKE_BUILD_TYPE)
  message(FATAL_ERROR "TALVENOR_HARDEN needs an optimised build (_FORTIFY_SOURCE does nothing at -O0)")
endif()
add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
                    -Werror=format-security -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86)$")
  add_compile_options(-fcf-protection)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
