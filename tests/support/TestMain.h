#pragma once

#include "ui/Fonts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <QDir>
#define BRISKLORE_TEST_TEMP_FOLDER(dir)                                                    \
    qputenv("TMP", QDir::toNativeSeparators(dir.path()).toLocal8Bit());                    \
    qputenv("TEMP", QDir::toNativeSeparators(dir.path()).toLocal8Bit())
#else
#define BRISKLORE_TEST_TEMP_FOLDER(dir) (void)0
#endif

// Test entry point: the offscreen platform, the client's font look-alikes, the build's program
// folder among the library paths (for the modules the program loads from beside itself), and
// throwaway configuration and runtime folders, so that no test reads or writes the user's own
// settings. On Windows the program keeps its lock in the temporary folder, so each test program
// gets a temporary folder of its own (TMP and TEMP, which the system reads for it); its settings
// are in the registry of the Wine prefix that support/run-on-wine makes for the run.
// Outside the private keyring session that scripts/test starts, the session bus address points
// nowhere, so no test can reach the user's own keyring; a test run on a bus of its own
// (BRISKLORE_TEST_BUS) keeps that one. In the same way the sound server is one that does not
// exist (no audio output device), unless support/run-with-audio has started a private one.
#define BRISKLORE_TEST_MAIN(TestClass)                                                     \
    int main(int argc, char **argv)                                                        \
    {                                                                                      \
        QTemporaryDir configHome;                                                          \
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());                       \
        QTemporaryDir runtimeDir;                                                          \
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());                       \
        BRISKLORE_TEST_TEMP_FOLDER(runtimeDir);                                            \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                       \
        if (qEnvironmentVariableIsEmpty("BRISKLORE_TEST_KEYRING")                          \
            && qEnvironmentVariableIsEmpty("BRISKLORE_TEST_BUS"))                          \
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brisklore-tests");  \
        if (qEnvironmentVariableIsEmpty("BRISKLORE_TEST_AUDIO"))                           \
            qputenv("PULSE_SERVER", "unix:/nonexistent/brisklore-tests");                   \
        QApplication app(argc, argv);                                                      \
        QCoreApplication::addLibraryPath(QStringLiteral(BRISKLORE_PROGRAM_DIR));            \
        Fonts::installSubstitutes();                                                       \
        TestClass test;                                                                    \
        return QTest::qExec(&test, argc, argv);                                            \
    }
