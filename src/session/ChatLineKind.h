#pragma once

// How a line of the chat pane looks: the colours of its kind. A chat message names its kind by a
// word of three letters (Protocol::kindWord); the client's own notices are Black.
enum class ChatLineKind : int {
    Chat = 0,
    Announcement = 1,
    Admin = 2,
    Black = 3,
    Tell = 4,
    Team = 5,
    Pln = 6,
};
