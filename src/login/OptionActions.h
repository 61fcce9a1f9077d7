#pragma once

class QAction;

// The option check items of the main window whose marks the settings store keeps.
struct OptionActions
{
    QAction *mnuScrollLock = nullptr;
    QAction *mnuFilter = nullptr;
    QAction *mnuLogins = nullptr;
    QAction *mSounds = nullptr;
    QAction *mnuAutoChat = nullptr;
    QAction *mAuto = nullptr;
    QAction *mnuNotifications = nullptr;
    QAction *mnuReconnect = nullptr;
    QAction *mnuTimestamps = nullptr;
};
