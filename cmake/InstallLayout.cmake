# Where an install puts the programs. Windows keeps the program and its "sounds" folder in bin.
# Elsewhere the program lives with its sounds and modules in a private folder,
# libexec/brisklore, and the folder of the programs (bin, or games for a package: Debian puts
# games in /usr/games) holds a "brisklore" link to it: the program looks for its sounds and
# modules beside its own real path.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(BRISKLORE_INSTALL_GAMESDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
    "Folder, under the install prefix, of the brisklore link and brisklore-devserver (games for a Debian package)")
if(WIN32)
    set(BRISKLORE_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_BINDIR})
else()
    set(BRISKLORE_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/brisklore)
    # A system unit for the development server, found by systemd under /usr and /usr/local alike.
    set(BRISKLORE_INSTALL_SYSTEMDDIR lib/systemd/system)
    set(BRISKLORE_SYSTEMD_UNIT_PATH
        ${CMAKE_INSTALL_PREFIX}/${BRISKLORE_INSTALL_SYSTEMDDIR}/brisklore-devserver.service)
endif()
