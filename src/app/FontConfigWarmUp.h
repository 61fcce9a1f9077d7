#pragma once

#include <thread>

// Where the toolkit finds its fonts through fontconfig (Linux and other X11 and Wayland
// desktops), reading fontconfig's configuration and font caches is the longest single step
// before the first window: the first widget that lays out text waits for it. This reads them on
// a thread of its own, made before the application object, so that the reading runs while the
// application object connects to the display. Elsewhere it does nothing.
class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

    // Waits for the reading to end; called before the first window is built, so that the
    // toolkit finds the configuration read and does not read it a second time.
    void wait();

private:
    std::thread m_thread;
};
