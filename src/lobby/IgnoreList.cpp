/*
 * Decides from a line's sender whether to hide it, and turns the ignored names into one settings
 * string and back. Names are held twice: as given, in order, for saving, and case-folded in a set
 * for look-ups. add() and remove() change both, which must stay in step. read() rebuilds both
 * through decode() and add().
 */
#include "lobby/IgnoreList.h"

#include "lobby/ChatLineParts.h"
#include "login/SettingsStore.h"

bool IgnoreList::contains(QStringView name) const
{
    return !m_folded.isEmpty() && m_folded.contains(name.toString().toCaseFolded());
}

void IgnoreList::add(const QString &name)
{
    if (name.isEmpty() || contains(name))
        return;
    m_names.append(name);
    m_folded.insert(name.toCaseFolded());
}

void IgnoreList::remove(QStringView name)
{
    const QString folded = name.toString().toCaseFolded();
    if (!m_folded.remove(folded))
        return;
    // The list keeps the case each name was added with, so entries are folded here to match the
    // one just taken from the set.
    m_names.removeIf([&folded](const QString &listed) { return listed.toCaseFolded() == folded; });
}

bool IgnoreList::hides(QStringView line, ChatLineKind kind, QStringView ownName) const
{
    if (m_folded.isEmpty())
        return false;
    std::optional<QStringView> sender;
    switch (kind) {
    case ChatLineKind::Chat:
    case ChatLineKind::Team: sender = ChatLineParts::namePart(line); break;
    case ChatLineKind::Tell: sender = ChatLineParts::tellSender(line); break;
    default: return false;
    }
    if (!sender || sender->compare(ownName, Qt::CaseInsensitive) == 0)
        return false;
    return contains(*sender);
}

QString IgnoreList::encode(const QStringList &names)
{
    QString text;
    for (const QString &name : names) {
        for (const QChar c : name) {
            // Without this escape a name holding "%3B" would come back with ";" in its place; it
            // is written "%253B" instead.
            if (c == u'%')
                text += u"%25";
            else if (c == u';')
                text += u"%3B";
            else
                text += c;
        }
        text += u';';
    }
    return text;
}

QStringList IgnoreList::decode(const QString &text)
{
    QStringList names;
    QString name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView rest = QStringView(text).sliced(i);
        if (rest.startsWith(u"%25")) {
            name += u'%';
            // With the loop's ++i this passes the whole escape, so in "%253B" the "3B" left over
            // is read as plain text.
            i += 2;
        } else if (rest.startsWith(u"%3B", Qt::CaseInsensitive)) {
            name += u';';
            i += 2;
        } else if (text[i] == u';') {
            names.append(name);
            name.clear();
        } else {
            name += text[i];
        }
    }
    // A last name without its ";" (a value edited by hand) counts as well.
    if (!name.isEmpty())
        names.append(name);
    return names;
}

IgnoreList IgnoreList::read(const SettingsStore &store)
{
    IgnoreList list;
    // add() drops empty names and repeats in another case: a stored "Bob;;bob;" gives just "Bob".
    for (const QString &name : decode(store.read(QString::fromUtf16(Section), QString::fromUtf16(Key), QString())))
        list.add(name);
    return list;
}

void IgnoreList::save(SettingsStore &store) const
{
    // Written only when it differs from what the store holds: a player who never ignored anyone
    // adds nothing to the store, and a store that cannot be read is not written over.
    const QString section = QString::fromUtf16(Section);
    const QString key = QString::fromUtf16(Key);
    const QString text = encode(m_names);
    // A list emptied by remove() encodes to an empty text, which replaces the names stored before.
    if (store.read(section, key, QString()) != text)
        store.save(section, key, text);
}
