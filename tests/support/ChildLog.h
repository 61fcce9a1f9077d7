#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// The log of this test program run again in a child process for one of its functions: written to
// a file, since a QTest program's own output to a pipe is lost under Wine. Append arguments() to
// the child's command line; read() after it has ended.
class ChildLog
{
public:
    QStringList arguments() const { return {QStringLiteral("-o"), QDir::toNativeSeparators(path()) + QStringLiteral(",txt")}; }

    QByteArray read() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(the child wrote no log)");
    }

private:
    QString path() const { return m_dir.filePath(QStringLiteral("log.txt")); }

    QTemporaryDir m_dir;
};
