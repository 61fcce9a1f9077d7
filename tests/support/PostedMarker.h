#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTest>

namespace PostedMarker {

// Returns once everything posted to the event queue before the call has been handled: a call
// posted behind it has run. For checks that nothing more happens where no server can send a
// marker of its own.
inline bool handled(int timeoutMs = 5000)
{
    bool ran = false;
    QObject context;
    QMetaObject::invokeMethod(&context, [&ran] { ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&ran] { return ran; }, timeoutMs);
}

} // namespace PostedMarker
