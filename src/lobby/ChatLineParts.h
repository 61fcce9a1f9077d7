#pragma once

#include <QStringView>

#include <optional>

// The parts of a chat line that the client reads for itself (whom a line is from), on the line as
// the pane is given it. Nothing here changes how a message is read: the dispatcher has handed the
// line on whole.
namespace ChatLineParts {

// The text before the first ":" of a line of a named kind (the sender of a chat or team line);
// nothing when the line has no ":".
inline std::optional<QStringView> namePart(QStringView line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    return line.first(colon);
}

// The sender of a tell for the player, a line "NAME tells you: ...". The player's own tells
// ("You tell NAME: ...") and other lines have none.
inline std::optional<QStringView> tellSender(QStringView line)
{
    const qsizetype at = line.indexOf(u" tells you:");
    if (at <= 0)
        return std::nullopt;
    return line.first(at);
}

} // namespace ChatLineParts
