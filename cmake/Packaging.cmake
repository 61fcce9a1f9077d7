# Installation and the Debian package.
#
# Linux and other Unix-like systems:
#   lib/brisklore/Brisklore           the program
#   lib/brisklore/sounds/*.wav        its sounds (installed by sounds/), found beside its real path
#   lib/brisklore/brisklore_network.so, brisklore_soundplayer.so  its modules, loaded from beside it
#   bin/brisklore                     a relative link to ../lib/brisklore/Brisklore
#   bin/brisklore-devserver           the local development server
#   share/applications/brisklore.desktop, share/icons/hicolor/NxN/apps/brisklore.png and
#   share/icons/hicolor/scalable/apps/brisklore.svg
# Windows: Brisklore.exe, its sounds folder, its two modules and brisklore-devserver.exe in bin.
include(${PROJECT_SOURCE_DIR}/cmake/InstallLayout.cmake)

install(TARGETS Brisklore RUNTIME DESTINATION ${BRISKLORE_INSTALL_PROGRAMDIR})
# The network and sound player modules, which the program loads from beside its real path.
install(TARGETS brisklore_network brisklore_soundplayer LIBRARY DESTINATION ${BRISKLORE_INSTALL_PROGRAMDIR})
install(TARGETS brisklore-devserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(NOT WIN32)
    # The link is made once in the build folder and installed as a link; it is relative, so it
    # holds under any prefix and inside a package.
    file(RELATIVE_PATH _brisklore_link_target
        /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${BRISKLORE_INSTALL_PROGRAMDIR}/Brisklore)
    set(_brisklore_link ${CMAKE_BINARY_DIR}/install-links/brisklore)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
    file(CREATE_LINK ${_brisklore_link_target} ${_brisklore_link} SYMBOLIC)
    install(FILES ${_brisklore_link} DESTINATION ${CMAKE_INSTALL_BINDIR})

    install(FILES ${PROJECT_SOURCE_DIR}/resources/brisklore.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    foreach(size IN ITEMS 16 32 64)
        install(FILES ${PROJECT_SOURCE_DIR}/resources/icon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME brisklore.png)
    endforeach()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/brisklore.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_PACKAGE_NAME brisklore)
set(CPACK_PACKAGE_VENDOR "Brisklore")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brisklore developers <developers@brisklore.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client of the online research-race game Brisklore")
# The long description, in lines short enough for package tools.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Brisklore is an online multiplayer research-race game with a chat lobby."
    "The client logs in to a game server, shows the lobby chat and the players"
    "online, and lets the player race through a research tree of four branches"
    "to Golden Knowledge."
    ""
    "The package also holds brisklore-devserver, a small local game server for"
    "development and demonstrations.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Brisklore)
set(CPACK_STRIP_FILES ON)

if(NOT WIN32)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${HomepageAddress}")
    # The libraries the programs link come from dpkg-shlibdeps; the Qt platform plugins and the
    # SVG icon engine (in libqt6svg6, which draws the scalable icons) are loaded at run time, so
    # they are named here.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
    # The look-alikes of the fonts the windows are drawn with and the opener of web links; a
    # keyring for saved passwords.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-comic-neue, xdg-utils")
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring")
else()
    set(CPACK_GENERATOR ZIP)
endif()

include(CPack)
