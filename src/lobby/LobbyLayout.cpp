#include "lobby/LobbyLayout.h"

#include <algorithm>

namespace LobbyLayout {

QSize minimumSize(int chatMinimumHeight)
{
    // The online list, which loses as much height as the chat pane, keeps a row of pixels.
    const int lowest = DesignChat.height() - DesignOnline.height() + 1;
    const int chat = std::clamp(chatMinimumHeight, lowest, DesignChat.height());
    return {DesignSize.width(), DesignSize.height() - (DesignChat.height() - chat)};
}

Rects place(QSize area, int chatMinimumHeight)
{
    const QSize smallest = minimumSize(chatMinimumHeight);
    const int wider = std::max(area.width(), smallest.width()) - DesignSize.width();
    const int taller = std::max(area.height(), smallest.height()) - DesignSize.height(); // may be negative
    return Rects{
        DesignChat.adjusted(0, 0, wider, taller),
        DesignOnline.translated(wider, 0).adjusted(0, 0, 0, taller),
        DesignSend.translated(0, taller).adjusted(0, 0, wider, 0),
        DesignTransmit.translated(wider, taller),
    };
}

} // namespace LobbyLayout
