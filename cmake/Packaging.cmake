# A Debian package of the installed game: cmake --preset release && cmake --build --preset
# release && (cd build/release && cpack -G DEB). Its runtime dependencies are the shared
# libraries dpkg-shlibdeps finds plus what the game starts or reads at run time: the
# GStreamer plugins for the camera, the CA certificates for downloads, xdg-open for sharing,
# and the system's DejaVu font in place of the bundled copy.
set(CPACK_PACKAGE_NAME peekshot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The peekshot developers")
set(CPACK_PACKAGE_CONTACT "The peekshot developers <dev@peekshot.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "uncover your own photos in a portrait 2D shooter")
set(CPACK_PACKAGE_DESCRIPTION
    "Take photos with a camera, or fetch a picture from a web address, and keep
them in twelve photo slots. Each of the four stages hides one of them under a
mask: every step you fly and every enemy you shoot down opens the mask a
little, and at 90 % the next stage opens. Play with the mouse, the keyboard or
a gamepad, and save or share a screenshot of the result.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-pipewire, ca-certificates, xdg-utils, fonts-dejavu-core")

# What a Debian package carries beyond `cmake --install`: the copyright file and the
# changelog, the man page compressed, the binary in /usr/games (Debian's place for games;
# from there the data folder is where it is from /usr/bin), and the bundled font replaced
# by a link to the system's. Done on CPack's staging folder, so a plain install is left as
# it is.
set(CPACK_PEEKSHOT_SOURCE_DIR "${CMAKE_SOURCE_DIR}")
set(CPACK_PEEKSHOT_BINDIR "${CMAKE_INSTALL_BINDIR}")
set(CPACK_PEEKSHOT_STRIP "${CMAKE_STRIP}")
set(CPACK_PEEKSHOT_DOCDIR "${CMAKE_INSTALL_DOCDIR}")
set(CPACK_PEEKSHOT_MANDIR "${CMAKE_INSTALL_MANDIR}")
set(CPACK_PEEKSHOT_FONTDIR "${PEEKSHOT_INSTALL_DATADIR}/assets/fonts")
set(CPACK_PEEKSHOT_SYSTEM_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/DebianStaging.cmake")

include(CPack)
