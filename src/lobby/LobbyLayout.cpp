#include "lobby/LobbyLayout.h"

#include <algorithm>

namespace LobbyLayout {

namespace {

// The height the find bar takes from the chat pane's rectangle.
int findBarRoom(int findBarHeight)
{
    return findBarHeight > 0 ? findBarHeight + FindBarGap : 0;
}

} // namespace

QSize minimumSize(int chatMinimumHeight, int findBarHeight)
{
    // The online list, which loses as much height as the chat pane, keeps a row of pixels.
    const int lowest = DesignChat.height() - DesignOnline.height() + 1;
    const int chat = std::clamp(chatMinimumHeight, lowest, DesignChat.height()) + findBarRoom(findBarHeight);
    return {DesignSize.width(), DesignSize.height() - (DesignChat.height() - chat)};
}

Rects place(QSize area, int chatMinimumHeight, int findBarHeight)
{
    const QSize smallest = minimumSize(chatMinimumHeight, findBarHeight);
    const int wider = std::max(area.width(), smallest.width()) - DesignSize.width();
    const int taller = std::max(area.height(), smallest.height()) - DesignSize.height(); // may be negative
    Rects rects{
        DesignChat.adjusted(0, 0, wider, taller),
        DesignOnline.translated(wider, 0).adjusted(0, 0, 0, taller),
        DesignSend.translated(0, taller).adjusted(0, 0, wider, 0),
        DesignTransmit.translated(wider, taller),
        QRect(),
    };
    if (findBarHeight > 0) {
        const QRect column = rects.chat;
        rects.find = QRect(column.left(), column.bottom() + 1 - findBarHeight, column.width(), findBarHeight);
        rects.chat = column.adjusted(0, 0, 0, -findBarRoom(findBarHeight));
    }
    return rects;
}

} // namespace LobbyLayout
