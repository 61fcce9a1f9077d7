#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// A control of a window found by its object name, as the tests of every window find them. A
// missing control fails the test.
template <typename Control>
Control *control(const QWidget *window, const QString &name)
{
    Control *found = window ? window->findChild<Control *>(name) : nullptr;
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control ") + name), __FILE__, __LINE__);
    return found;
}
