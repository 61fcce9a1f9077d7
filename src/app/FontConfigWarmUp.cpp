#include "app/FontConfigWarmUp.h"

#if BRISKLORE_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmUp::FontConfigWarmUp()
{
#if BRISKLORE_HAS_FONTCONFIG
    // fontconfig's initialisation is safe to run on any thread; the toolkit's own call then
    // finds the configuration that this one made current.
    m_thread = std::thread([] { FcInit(); });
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
