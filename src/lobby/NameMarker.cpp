/*
 * Decides whether a line names the player: names() rules out lines by kind and sender, then
 * holdsWord() searches the message with the matcher that setName() built.
 */
#include "lobby/NameMarker.h"

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

void NameMarker::setName(const QString &name)
{
    m_name = name;
    m_matcher = QStringMatcher(m_name, Qt::CaseInsensitive);
}

bool NameMarker::holdsWord(QStringView text, QStringView name, const QStringMatcher &matcher)
{
    // A hit inside a longer word only moves the search on by one: for "Al", the text "Alan, al"
    // fails at 0 and matches at 6.
    for (qsizetype at = matcher.indexIn(text); at >= 0; at = matcher.indexIn(text, at + 1)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !isWordCharacter(text[at - 1])) && (end == text.size() || !isWordCharacter(text[end])))
            return true;
    }
    return false;
}

bool NameMarker::names(QStringView line, qsizetype nameSize, ChatLineKind kind) const
{
    if (m_name.isEmpty())
        return false;
    if (kind != ChatLineKind::Chat && kind != ChatLineKind::Announcement && kind != ChatLineKind::Team)
        return false;
    if (nameSize > 0 && line.first(nameSize - 1).compare(m_name, Qt::CaseInsensitive) == 0)
        return false;
    return holdsWord(line.sliced(nameSize), m_name, m_matcher);
}
