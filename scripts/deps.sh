# Installs the Debian packages that building and testing the client need, when any is missing.
# Sourced by the other scripts.
BRISKLORE_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-multimedia-dev qt6-svg-dev qtkeychain-qt6-dev libgl-dev
    fonts-liberation2 fonts-comic-neue
    # the translation template and the translations (lupdate, lrelease, their CMake package), and
    # Qt's own translations for the standard dialogs
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
)
# The build renders the desktop's icons from the program's SVG picture (rsvg-convert).
BRISKLORE_PACKAGES+=(librsvg2-bin)
# scripts/test: the private keyring, the display server with XTest (libxcb-xtest0-dev) for the
# tests on the xcb platform, the sound server whose null sink is the audio device of the tests
# labelled "audio", and clang with libFuzzer and the sanitizer runtimes for the sanitizer build and
# its fuzz targets.
BRISKLORE_TEST_PACKAGES=(
    dbus gnome-keyring xvfb xauth libxcb1-dev libxcb-xtest0-dev
    pulseaudio
    clang-14 libclang-rt-14-dev
    # a real window manager for the tests of the main window's size and place (tests/xcb)
    openbox
)
# scripts/package: CPack's Debian packages (file, dpkg-shlibdeps).
BRISKLORE_PACKAGE_PACKAGES=(
    file dpkg-dev
)
# scripts/package: the Windows installer (Debian's NSIS, with its 64-bit stubs) and the zip.
BRISKLORE_WINDOWS_PACKAGE_PACKAGES=(
    nsis zip
)
# scripts/test-packages: the checks a distribution makes (lintian, appstreamcli,
# desktop-file-validate, man, systemd-analyze), and the installed client run on an X server of
# its own in a private D-Bus session, typed into by xdotool; the Windows zip unpacked and the
# installer's version resource read (scripts/test-windows-packages).
BRISKLORE_PACKAGE_TEST_PACKAGES=(
    lintian appstream desktop-file-utils man-db systemd
    dbus xvfb xauth xdotool
    unzip python3
)
# The Windows build (scripts/windows-sdk, scripts/test): Debian's MinGW-w64 compilers (posix
# threads), icotool for the program's icon, and the tests under Wine on an X server of its own:
# Wine with its fonts and the X libraries it loads, GStreamer's base plugins for Wine's Media
# Foundation (the sounds), xz to unpack a ready Qt for Windows.
BRISKLORE_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix icoutils xz-utils
    wine64 fonts-wine gstreamer1.0-plugins-base
    libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2 libxrender1 libxxf86vm1 libgl1
    xvfb xauth
)
# scripts/windows-sdk, when it builds the Qt for Windows from the sources: the host's Qt tools of
# the same version and the unpacking of Debian's source packages.
BRISKLORE_WINDOWS_SDK_PACKAGES=(
    qt6-base-dev-tools qt6-shadertools-dev dpkg-dev perl python3
)
# scripts/fuzz and scripts/bench.
BRISKLORE_FUZZ_PACKAGES=(
    clang-14 libclang-rt-14-dev
)
# The start-up benchmark runs the client on an X server of its own and listens to it (libxcb).
BRISKLORE_BENCH_PACKAGES=(
    libbenchmark-dev
    # the start-up benchmark listens to an Xvfb of its own for the first window mapped
    xvfb libxcb1-dev
    # the end-to-end benchmark types into the program on an Xvfb of its own
    xdotool
)

brisklore_install() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

brisklore_jobs() {
    nproc 2>/dev/null || echo 2
}
