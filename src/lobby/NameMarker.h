#pragma once

#include "session/ChatLineKind.h"

#include <QString>
#include <QStringMatcher>
#include <QStringView>

// Finds the lines that name the player: a chat, announcement or team line from someone else
// whose message holds the player's name as a whole word, in any case. A line whose name part
// (the text before its first ":") is the player's own name is the player's own and never counts.
class NameMarker
{
public:
    // The logged-in player's name; an empty one marks nothing.
    void setName(const QString &name);
    const QString &name() const { return m_name; }

    // Whether a line of the kind names the player; nameSize is the length of its name part, its
    // ":" included (0 for a line without one).
    bool names(QStringView line, qsizetype nameSize, ChatLineKind kind) const;

    // Whether text holds name as a whole word: not inside a longer run of letters and digits.
    static bool holdsWord(QStringView text, QStringView name, const QStringMatcher &matcher);

private:
    QString m_name;
    QStringMatcher m_matcher;
};
