# Where an install puts the program. Windows keeps the program and its "sounds" folder in bin.
# Elsewhere they live together in a private folder, lib/brisklore, with a "brisklore" link in
# bin: the program looks for its sounds beside its own real path.
include(GNUInstallDirs)

if(WIN32)
    set(BRISKLORE_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_BINDIR})
else()
    set(BRISKLORE_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBDIR}/brisklore)
endif()
