# Where an installed binary finds its data, and how a build tree's binary finds the source
# tree's assets without any absolute path compiled in.
#
# The binary looks for its assets at <its own folder>/PEEKSHOT_ASSETS_FROM_BINDIR, the path
# from the install's binary folder to its data folder, so a prefix can be moved and the
# games layout (-DCMAKE_INSTALL_BINDIR=games -DPEEKSHOT_INSTALL_DATADIR=share/games/peekshot)
# works as well as the default one. A build tree has an `assets` link beside the binary.
include(GNUInstallDirs)

foreach(dir CMAKE_INSTALL_BINDIR PEEKSHOT_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the install prefix, not '${${dir}}'")
  endif()
endforeach()
file(RELATIVE_PATH PEEKSHOT_ASSETS_FROM_BINDIR "/${CMAKE_INSTALL_BINDIR}"
     "/${PEEKSHOT_INSTALL_DATADIR}/assets")
add_compile_definitions(PEEKSHOT_ASSETS_FROM_BINDIR="${PEEKSHOT_ASSETS_FROM_BINDIR}")

file(CREATE_LINK "${CMAKE_SOURCE_DIR}/assets" "${CMAKE_BINARY_DIR}/assets" SYMBOLIC)
