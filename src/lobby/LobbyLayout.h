#pragma once

#include <QRect>
#include <QSize>

// Where the lobby's controls stand in the main window's client area (below the menu bar). At the
// design size they stand exactly where the window was drawn. Beyond it, the chat pane takes the
// extra width, the chat pane and the online list the extra height, and the send box and
// "Transmit" follow the bottom edge (the send box widening with the chat pane, "Transmit" staying
// under the online list). A client area lower than the design size takes the height from the
// same two, down to a chat pane of MinimumChatLines lines. The research board, the rule text, the
// game clock and the research points never move.
//
// While the find bar is open it takes the bottom of the chat pane's rectangle, FindBarGap below
// the pane, as wide as the pane; the pane keeps at least its smallest height above it. Closed,
// it takes nothing: every control stands where it stands without it.
namespace LobbyLayout {

inline constexpr QSize DesignSize{602, 530};
inline constexpr QRect DesignChat{8, 336, 441, 153};
inline constexpr QRect DesignOnline{456, 336, 137, 150};
inline constexpr QRect DesignSend{8, 496, 489, 23};
inline constexpr QRect DesignTransmit{504, 496, 89, 25};

inline constexpr int MinimumChatLines = 3;
inline constexpr int FindBarGap = 3;

struct Rects
{
    QRect chat;     // rbMessages
    QRect online;   // lstOnline
    QRect send;     // cboSend
    QRect transmit; // btnSend
    QRect find;     // the find bar; null while it is closed

    friend bool operator==(const Rects &, const Rects &) = default;
};

// The controls' rectangles in a client area of the given size, with a find bar of the given
// height open (0: closed); an area narrower than the design width counts as the design width
// (the board needs it), one lower than the minimum as the minimum.
Rects place(QSize area, int chatMinimumHeight, int findBarHeight = 0);

// The smallest client area: the design width, and a height that leaves the chat pane
// chatMinimumHeight (never more than the design height) and room for an open find bar below it.
QSize minimumSize(int chatMinimumHeight, int findBarHeight = 0);

} // namespace LobbyLayout
