#pragma once

#include "ui/Fonts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// Test entry point: the offscreen platform, the client's font look-alikes, and throwaway
// configuration and runtime folders, so that no test reads or writes the user's own settings.
#define BRISKLORE_TEST_MAIN(TestClass)                                                     \
    int main(int argc, char **argv)                                                        \
    {                                                                                      \
        QTemporaryDir configHome;                                                          \
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());                       \
        QTemporaryDir runtimeDir;                                                          \
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());                       \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                       \
        QApplication app(argc, argv);                                                      \
        Fonts::installSubstitutes();                                                       \
        TestClass test;                                                                    \
        return QTest::qExec(&test, argc, argv);                                            \
    }
