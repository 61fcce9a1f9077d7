#pragma once

#include "ui/Text.h"

#include <QString>
#include <QTest>

// Texts for the tests of long lines and fields.
namespace LongText {

// The lengths a long-field test runs at: the columns "length" and "cut" (whether a field of that
// length is shown cut).
inline void addLengthRows()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("cut");
    QTest::newRow("exactly the limit") << int(Text::DisplayLimit) << false;
    QTest::newRow("one over the limit") << int(Text::DisplayLimit + 1) << true;
    QTest::newRow("a megabyte") << 1'000'000 << true;
}

// A field of the length, starting with its own mark, then the letters a to z over and over.
inline QString field(const QString &mark, qsizetype length)
{
    QString value = mark;
    value.reserve(length);
    while (value.size() < length)
        value += QChar(char16_t(u'a' + value.size() % 26));
    return value;
}

// The value as a window shows it when it is cut (its first DisplayLimit characters and the mark),
// or whole.
inline QString shown(const QString &value, bool cut)
{
    return cut ? value.first(Text::DisplayLimit) + Text::CutMark.toString() : value;
}

} // namespace LongText
