// Writes the manual page of brisklore-devserver: a template of the prose, with the options and
// the limits filled in from the tables that the server's --help and its parser read.
//
//   brisklore-devserver-manpage TEMPLATE OUTPUT [NAME=VALUE]...
//
// The template's lines "@DESCRIPTION@", "@OPTIONS@" and "@LIMITS@" are replaced by the tables,
// "@VERSION@" by the server's version and "@NAME@" by each VALUE wherever they occur.

#include "devserver/ServerOptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Text for a roff text line: backslashes kept as such, the dashes of option names as minus signs
// (so that they can be copied into a shell), and nothing at the start read as a request.
QString roff(QString text)
{
    text.replace(u'\\', u"\\e"_s);
    static const QRegularExpression optionName(u"(?<![\\w-])--?[a-z][a-z-]*"_s);
    QString out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch &match : optionName.globalMatch(text)) {
        out += text.mid(last, match.capturedStart() - last);
        out += match.captured().replace(u'-', u"\\-"_s);
        last = match.capturedEnd();
    }
    out += text.mid(last);
    if (out.startsWith(u'.') || out.startsWith(u'\''))
        out.prepend(u"\\&"_s);
    return out;
}

QString optionsSection()
{
    QStringList lines;
    for (const ServerOptions::Option &option : ServerOptions::options()) {
        lines << u".TP"_s;
        QStringList names;
        for (const QString &name : option.names)
            names << (name.size() == 1 ? u"\\-"_s : u"\\-\\-"_s) + name;
        if (option.valueName.isEmpty())
            lines << u".B "_s + names.join(u", "_s);
        else
            lines << u".BI "_s + names.join(u", "_s) + u" \" "_s + option.valueName + u'"';
        lines << roff(option.description);
    }
    return lines.join(u'\n');
}

QString limitsSection()
{
    QStringList lines;
    for (const ServerOptions::Limit &limit : ServerOptions::limits())
        lines << u".TP"_s << roff(limit.what) << roff(limit.limit);
    return lines.join(u'\n');
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TEMPLATE OUTPUT [NAME=VALUE]...\n", argv[0]);
        return 2;
    }
    const QString templatePath = QString::fromLocal8Bit(argv[1]);
    const QString outputPath = QString::fromLocal8Bit(argv[2]);
    QFile in(templatePath);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    QList<std::pair<QString, QString>> values{
        {u"@VERSION@"_s, QString::number(BRISKLORE_VERSION_MAJOR) + u'.' + QString::number(BRISKLORE_VERSION_MINOR)}};
    for (int i = 3; i < argc; ++i) {
        const QString value = QString::fromLocal8Bit(argv[i]);
        const qsizetype equals = value.indexOf(u'=');
        if (equals < 1) {
            std::fprintf(stderr, "not NAME=VALUE: %s\n", argv[i]);
            return 2;
        }
        values.append({u'@' + value.left(equals) + u'@', value.mid(equals + 1)});
    }
    QStringList page;
    for (const QString &line : QString::fromUtf8(in.readAll()).split(u'\n')) {
        if (line == u"@DESCRIPTION@")
            page << roff(ServerOptions::description());
        else if (line == u"@OPTIONS@")
            page << optionsSection();
        else if (line == u"@LIMITS@")
            page << limitsSection();
        else {
            QString text = line;
            for (const auto &[name, value] : values)
                text.replace(name, value);
            page << text;
        }
    }

    QSaveFile out(outputPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(page.join(u'\n').toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
