#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtGlobal>

// The user's runtime folder, where the client keeps its single-instance lock: XDG_RUNTIME_DIR,
// and on Windows, which has none, the temporary folder (TMP and TEMP, which the system reads).
// A scope that points it elsewhere, so that a test can stand for another user or run of its own;
// what was there before comes back when the scope ends.
class RuntimeFolderScope
{
public:
    explicit RuntimeFolderScope(const QString &path)
    {
        for (const char *name : Names) {
            m_before.append(qgetenv(name));
            qputenv(name, QDir::toNativeSeparators(path).toLocal8Bit());
        }
    }
    ~RuntimeFolderScope()
    {
        for (qsizetype i = 0; i < m_before.size(); ++i)
            qputenv(Names[i], m_before.at(i));
    }
    RuntimeFolderScope(const RuntimeFolderScope &) = delete;
    RuntimeFolderScope &operator=(const RuntimeFolderScope &) = delete;

    // Points it at path for the rest of the process.
    static void use(const QString &path)
    {
        for (const char *name : Names)
            qputenv(name, QDir::toNativeSeparators(path).toLocal8Bit());
    }

private:
#ifdef Q_OS_WIN
    static constexpr const char *Names[] = {"XDG_RUNTIME_DIR", "TMP", "TEMP"};
#else
    static constexpr const char *Names[] = {"XDG_RUNTIME_DIR"};
#endif
    QList<QByteArray> m_before;
};
