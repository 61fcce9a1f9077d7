#pragma once

#include "support/RuntimeFolder.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// Test entry point: the offscreen platform, the client's font look-alikes, the build's program
// folder among the library paths (for the modules the program loads from beside itself), and
// throwaway configuration and runtime folders, so that no test reads or writes the user's own
// settings (on Windows they are in the registry of the Wine prefix that support/run-on-wine makes
// for the run).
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
        RuntimeFolderScope::use(runtimeDir.path());                                        \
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
