#include "app/FontConfigWarmUp.h"

#if BRISKLORE_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <system_error>
#endif

FontConfigWarmUp::FontConfigWarmUp()
{
#if BRISKLORE_HAS_FONTCONFIG
    // fontconfig's initialisation is safe to run on any thread; the toolkit's own call then
    // finds the configuration that this one made current.
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to spare: the toolkit reads the configuration itself when it needs it.
    }
#endif
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    wait();
}

void FontConfigWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
