# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the staged tree before it packs it: strips the ELF files the way Debian's
# dh_strip does, without the .comment and .note sections (compiler notes nobody needs), and for
# libraries the symbols that linking does not need.
find_program(QUILLON_STRIP NAMES strip REQUIRED)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46") # "\x7fELF"
    continue()
  endif()
  set(options --remove-section=.comment --remove-section=.note)
  if(file MATCHES "\\.so(\\.[0-9]+)*$")
    list(APPEND options --strip-unneeded)
  endif()
  execute_process(COMMAND ${QUILLON_STRIP} ${options} "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${file}")
  endif()
  message(STATUS "stripped ${file}")
endforeach()
