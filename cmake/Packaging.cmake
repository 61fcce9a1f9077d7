# Installation and the Debian packages.
#
# Linux and other Unix-like systems, under the prefix (/usr for the packages):
#   libexec/brisklore/Brisklore       the program
#   libexec/brisklore/sounds/*.wav    its sounds (installed by sounds/), found beside its real path
#   libexec/brisklore/brisklore_soundplayer.so  its sound player module, loaded from beside it
#   GAMES/brisklore                   a relative link to the program (GAMES: BRISKLORE_INSTALL_GAMESDIR,
#   GAMES/brisklore-devserver         bin by default, games in the packages) and the development server
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man6, lib/systemd/system:
#                                     the files of packaging/
# Windows: Brisklore.exe, its sounds folder, its sound player module and brisklore-devserver.exe in bin.
#
# Two components, one package each: "client" (brisklore) and "devserver" (brisklore-devserver).
# scripts/package makes the packages.
include(${PROJECT_SOURCE_DIR}/cmake/InstallLayout.cmake)

install(TARGETS Brisklore RUNTIME DESTINATION ${BRISKLORE_INSTALL_PROGRAMDIR} COMPONENT client)
# The sound player module, which the program loads from beside its real path. It is the
# program's own, not a library for others: no soname, and outside the folders of the
# dynamic linker, so that no package runs ldconfig for them. Read-only, as libraries are.
install(TARGETS brisklore_soundplayer
    LIBRARY DESTINATION ${BRISKLORE_INSTALL_PROGRAMDIR} COMPONENT client
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    RUNTIME DESTINATION ${BRISKLORE_INSTALL_PROGRAMDIR} COMPONENT client)
if(WIN32)
    install(TARGETS brisklore-devserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT devserver)
else()
    install(TARGETS brisklore-devserver RUNTIME DESTINATION ${BRISKLORE_INSTALL_GAMESDIR} COMPONENT devserver)

    # The link is made once in the build folder and installed as a link; it is relative, so it
    # holds under any prefix and inside a package.
    file(RELATIVE_PATH _brisklore_link_target
        /prefix/${BRISKLORE_INSTALL_GAMESDIR} /prefix/${BRISKLORE_INSTALL_PROGRAMDIR}/Brisklore)
    set(_brisklore_link ${CMAKE_BINARY_DIR}/install-links/brisklore)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
    file(CREATE_LINK ${_brisklore_link_target} ${_brisklore_link} SYMBOLIC)
    install(FILES ${_brisklore_link} DESTINATION ${BRISKLORE_INSTALL_GAMESDIR} COMPONENT client)
endif()

set(CPACK_PACKAGE_NAME brisklore)
set(CPACK_PACKAGE_VENDOR "Brisklore")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PackageMaintainer}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Brisklore)

if(NOT WIN32)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL client devserver)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PackageMaintainer}")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${HomepageAddress}")
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # The libraries the programs link come from dpkg-shlibdeps, once per package.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # Stripped as dh_strip strips: also without the compiler's notes and comments.
    set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StripPackage.cmake)
    set(CPACK_BRISKLORE_STRIP ${CMAKE_STRIP})
    set(CPACK_STRIP_FILES OFF)
    # Each package has a summary of its own, the first line of its description. CPackDeb puts
    # the common summary before each description unless it is CPack's default, so it is that.
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")

    set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME brisklore)
    string(JOIN "\n" CPACK_DEBIAN_CLIENT_DESCRIPTION
        "desktop client of the online research-race game Brisklore"
        "Brisklore is an online multiplayer research-race game with a chat lobby."
        "The client logs in to a game server, shows the lobby chat and the players"
        "online, and lets the player race through a research tree of four branches"
        "to Golden Knowledge.")
    # Loaded at run time rather than linked, so dpkg-shlibdeps cannot see them: the Qt platform
    # plugins. (The SVG icon engine comes with libqt6svg6, which the program links.)
    set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "qt6-qpa-plugins")
    # The look-alikes of the fonts the windows are drawn with and the opener of web links; a
    # keyring for saved passwords.
    set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-comic-neue, xdg-utils")
    set(CPACK_DEBIAN_CLIENT_PACKAGE_SUGGESTS "gnome-keyring, brisklore-devserver")

    set(CPACK_DEBIAN_DEVSERVER_PACKAGE_NAME brisklore-devserver)
    string(JOIN "\n" CPACK_DEBIAN_DEVSERVER_DESCRIPTION
        "development game server for the Brisklore client"
        "A small game server to run the Brisklore client against on one's own"
        "machine, for development and demonstrations. It keeps accounts,"
        "statistics and tournaments in memory until it stops. It is not the"
        "production game server."
        ""
        "It comes with a systemd service, brisklore-devserver.service, that is"
        "not enabled.")
else()
    set(CPACK_GENERATOR ZIP)
    # What packaging/windows/make-packages (the installer and the zip) needs of this build.
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/windows-package.txt CONTENT [[
version=${PROJECT_VERSION}
qt=${QT6_INSTALL_PREFIX}
cxx=${CMAKE_CXX_COMPILER}
icon=${PROJECT_BINARY_DIR}/src/app/Brisklore.ico
]])
endif()

include(CPack)
