#pragma once

#include <QString>
#include <QStringTokenizer>

namespace FilterRule {

// The language filter's rule, word by word: each word of the list in turn, every case-insensitive
// occurrence from the left, searched again after its replacement, masked with "*" of its length.
// The filter must give the same result in one pass.
inline QString filtered(const QString &text, const QString &wordList)
{
    if (wordList.isEmpty())
        return text;
    QString result = text;
    for (const QStringView word : QStringTokenizer(wordList, u';')) {
        if (word.isEmpty())
            continue;
        qsizetype at = 0;
        while ((at = result.indexOf(word, at, Qt::CaseInsensitive)) >= 0) {
            result.replace(at, word.size(), QString(word.size(), u'*'));
            at += word.size();
        }
    }
    return result;
}

} // namespace FilterRule
