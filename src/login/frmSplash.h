#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

// The start-up window: loads the main window hidden, shows the version and a "Now Loading"
// line, and after four seconds gives way to the main window.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    // Loads the main window without showing it; false when the program is to end at once (another
    // instance runs).
    using MainLoader = std::function<bool()>;

    explicit frmSplash(MainLoader loadMain, QWidget *parent = nullptr);

    // The load: the main window first, then the version line. False when the program is to end;
    // the splash is then never shown.
    bool Form_Load();

    static constexpr int ClientWidth = 359;
    static constexpr int ClientHeight = 300;

    qint16 DotCount = 0;

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QList<QLabel *> Label5; // indices 0, 1, 2
    QLabel *Label4 = nullptr;
    QLabel *Label3 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

Q_SIGNALS:
    // The splash has gone (Timer1): the main window is to be shown, then the login window.
    void finished();

private:
    void Timer1_Timer();
    void Timer2_Timer();

    MainLoader m_loadMain;
    // Ticks that come while the load waits (the message of a second instance) change nothing.
    bool m_loaded = false;
};
