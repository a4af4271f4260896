# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the files it has installed for the package, before it packs them: the man
# pages and the changelog are compressed with gzip -9n, as Debian keeps them (a plain
# `cmake --install` leaves them as they are).
file(GLOB_RECURSE docs
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*.[0-9]"
  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/*/changelog")
foreach(doc ${docs})
  execute_process(COMMAND gzip -9nf "${doc}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${doc}")
  endif()
endforeach()
