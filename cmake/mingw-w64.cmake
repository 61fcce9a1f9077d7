# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers (the posix thread model,
# which std::thread needs) against a Qt built for them. BRISKLORE_WINDOWS_QT names that Qt's
# folder; by default the one scripts/windows-sdk makes, build/windows-qt/qt6-mingw.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The checks that CMake compiles in projects of their own see the same Qt.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRISKLORE_WINDOWS_QT)
if(NOT BRISKLORE_WINDOWS_QT)
    set(BRISKLORE_WINDOWS_QT "$ENV{BRISKLORE_WINDOWS_QT}")
endif()
if(NOT BRISKLORE_WINDOWS_QT)
    get_filename_component(BRISKLORE_WINDOWS_QT "${CMAKE_CURRENT_LIST_DIR}/../build/windows-qt/qt6-mingw" ABSOLUTE)
endif()
if(NOT EXISTS "${BRISKLORE_WINDOWS_QT}/lib/cmake/Qt6/Qt6Config.cmake")
    message(FATAL_ERROR "No Qt for Windows in ${BRISKLORE_WINDOWS_QT}: run scripts/windows-sdk, "
                        "or name one with -DBRISKLORE_WINDOWS_QT=<folder>")
endif()
set(BRISKLORE_WINDOWS_QT "${BRISKLORE_WINDOWS_QT}" CACHE PATH "Qt built for 64-bit Windows with MinGW-w64")

# Libraries and headers only from that Qt and the MinGW-w64 tree; programs from the host.
set(CMAKE_FIND_ROOT_PATH "${BRISKLORE_WINDOWS_QT}" /usr/x86_64-w64-mingw32)
list(PREPEND CMAKE_PREFIX_PATH "${BRISKLORE_WINDOWS_QT}/lib/cmake")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's build tools (moc, rcc, uic) are the host's: Debian's own Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "Host Qt for moc, rcc and uic")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "CMake folder of the host Qt")
