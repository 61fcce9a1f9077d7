// The development server's manual page, made by the build: it holds every option and every
// limit of the tables that --help prints, as roff that shows the text unchanged.

#include "devserver/ServerOptions.h"
#include "support/TestMain.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

class tst_DevServerManual : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listsEveryOption_data();
    void listsEveryOption();
    void listsEveryLimit_data();
    void listsEveryLimit();
    void optionDashesAreMinusSigns();

private:
    QString m_raw;
    QStringList m_page; // the page's lines with roff's escapes of '-' and '\' read back
};

void tst_DevServerManual::initTestCase()
{
    QFile file(QStringLiteral(DEVSERVER_MANPAGE));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    m_raw = QString::fromUtf8(file.readAll());
    QString text = m_raw;
    text.replace(u"\\-"_s, u"-"_s).replace(u"\\e"_s, u"\\"_s);
    m_page = text.split(u'\n');
}

void tst_DevServerManual::listsEveryOption_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("description");
    for (const ServerOptions::Option &option : ServerOptions::options()) {
        QStringList names;
        for (const QString &name : option.names)
            names << (name.size() == 1 ? u"-"_s : u"--"_s) + name;
        QTest::newRow(qPrintable(option.names.last())) << names.join(u", "_s) << option.description;
    }
}

void tst_DevServerManual::listsEveryOption()
{
    QFETCH(QString, names);
    QFETCH(QString, description);
    // ".B -h, --help" or ".BI --port \" port\"", then the description as one line.
    const QString escaped = QRegularExpression::escape(names);
    const qsizetype at = m_page.indexOf(QRegularExpression(u"^(\\.B %1|\\.BI %1 \" [a-z]+\")$"_s.arg(escaped)));
    QVERIFY2(at >= 0, qPrintable(names));
    QCOMPARE(m_page.value(at + 1), description);
    QVERIFY2(ServerOptions::helpText().contains(names), qPrintable(names));
}

void tst_DevServerManual::listsEveryLimit_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("limit");
    for (const ServerOptions::Limit &limit : ServerOptions::limits())
        QTest::newRow(qPrintable(limit.what)) << limit.what << limit.limit;
}

void tst_DevServerManual::listsEveryLimit()
{
    QFETCH(QString, what);
    QFETCH(QString, limit);
    const qsizetype at = m_page.indexOf(what);
    QVERIFY2(at > 0 && m_page.at(at - 1) == u".TP", qPrintable(what));
    QCOMPARE(m_page.value(at + 1), limit);
    QVERIFY2(ServerOptions::helpText().contains(u"  "_s + what + u": "_s), qPrintable(what));
}

// Written as "\-", an option's dashes stay ASCII when the page is shown, so that what a reader
// copies from it works in a shell; a plain "-" may be shown as a hyphen.
void tst_DevServerManual::optionDashesAreMinusSigns()
{
    const qsizetype at = m_raw.indexOf(u"--"_s);
    QVERIFY2(at < 0, qPrintable(m_raw.mid(std::max<qsizetype>(0, at - 20), 60)));
}

BRISKLORE_TEST_MAIN(tst_DevServerManual)
#include "tst_devserver_manual.moc"
