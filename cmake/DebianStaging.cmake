# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged install, before the package is built.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${root}")
  message(FATAL_ERROR "peekshot: no staged install at ${root}")
endif()

function(gzip_to source target)
  execute_process(COMMAND gzip -9n -c "${source}" OUTPUT_FILE "${target}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "peekshot: cannot compress ${source}")
  endif()
endfunction()

# Stripped as Debian strips: no compiler comments or notes left in the binary either.
set(binary "${root}/${CPACK_PEEKSHOT_BINDIR}/peekshot")
execute_process(COMMAND "${CPACK_PEEKSHOT_STRIP}" --remove-section=.comment
                        --remove-section=.note "${binary}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "peekshot: cannot strip ${binary}")
endif()
if(CPACK_PEEKSHOT_BINDIR STREQUAL "bin")
  file(MAKE_DIRECTORY "${root}/games")
  file(RENAME "${binary}" "${root}/games/peekshot")
  file(GLOB left "${root}/bin/*")
  if(NOT left)
    file(REMOVE_RECURSE "${root}/bin")
  endif()
endif()

set(doc "${root}/${CPACK_PEEKSHOT_DOCDIR}")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_PEEKSHOT_SOURCE_DIR}/packaging/debian/copyright" "${doc}/copyright")
gzip_to("${CPACK_PEEKSHOT_SOURCE_DIR}/packaging/debian/changelog" "${doc}/changelog.gz")

file(GLOB pages "${root}/${CPACK_PEEKSHOT_MANDIR}/man*/*.[0-9]")
foreach(page IN LISTS pages)
  gzip_to("${page}" "${page}.gz")
  file(REMOVE "${page}")
endforeach()

# The font comes from fonts-dejavu-core; its licence is in the copyright file.
set(fonts "${root}/${CPACK_PEEKSHOT_FONTDIR}")
get_filename_component(font_name "${CPACK_PEEKSHOT_SYSTEM_FONT}" NAME)
file(REMOVE "${fonts}/${font_name}" "${fonts}/LICENSE-DejaVu.txt")
file(RELATIVE_PATH link "${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_PEEKSHOT_FONTDIR}"
     "${CPACK_PEEKSHOT_SYSTEM_FONT}")
file(CREATE_LINK "${link}" "${fonts}/${font_name}" SYMBOLIC)

# Files as dpkg expects them whatever the umask of the build: 0755 folders, 0644 data.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${root}/*")
foreach(path IN LISTS staged)
  if(IS_SYMLINK "${path}")
  elseif(IS_DIRECTORY "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
