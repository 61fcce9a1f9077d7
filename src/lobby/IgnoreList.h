#pragma once

#include "session/ChatLineKind.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

class SettingsStore;

// The players whose lines the pane does not show: chat and team lines whose name part (the text
// before the first ":") is an ignored name, and tells from them ("NAME tells you: ..."). Names
// compare without regard to case, as user names do. The player's own lines are always shown,
// even when the player's name is on the list (from a run logged in as someone else).
//
// Kept between runs in the settings section "Ignore List", key "Players": the names in the order
// ignored, each followed by ";" ("%" and ";" inside a name written as "%25" and "%3B").
class IgnoreList
{
public:
    static constexpr char16_t Section[] = u"Ignore List";
    static constexpr char16_t Key[] = u"Players";

    bool contains(QStringView name) const;
    // A name already on the list (in any case) or an empty one is not added again.
    void add(const QString &name);
    void remove(QStringView name);
    bool isEmpty() const { return m_names.isEmpty(); }
    QStringList names() const { return m_names; }

    // Whether the line is one not to show, for a player logged in as ownName.
    bool hides(QStringView line, ChatLineKind kind, QStringView ownName) const;

    // The list the store holds (empty when it holds none).
    static IgnoreList read(const SettingsStore &store);
    // Writes the list where it differs from the store's.
    void save(SettingsStore &store) const;

    static QString encode(const QStringList &names);
    static QStringList decode(const QString &text);

private:
    QStringList m_names;
    QSet<QString> m_folded; // the names case-folded, for the look-up of each line
};
