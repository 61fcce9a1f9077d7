#pragma once

#include <QObject>

#include <memory>

class QAbstractNativeEventFilter;

// The platform layer for ending the server from its console or from the program that started
// it: Ctrl+C, and SIGTERM on POSIX systems or Ctrl+Break and WM_CLOSE posted to the main thread
// on Windows. The request arrives as a Qt signal on the thread that created the object, from its
// event loop. One instance at a time.
class ShutdownSignal : public QObject
{
    Q_OBJECT

public:
    explicit ShutdownSignal(QObject *parent = nullptr);
    ~ShutdownSignal() override;

    // False when the handlers could not be installed.
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void received();

private:
    bool m_active = false;
    std::unique_ptr<QAbstractNativeEventFilter> m_closeFilter; // Windows only
};
