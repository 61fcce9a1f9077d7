// The program's texts through the translation: a translation installed for the locale is loaded
// (the program's own from its translations folder, Qt's own for the standard dialogs), none where
// none is installed; and with the pseudo-translation that the build makes from the template
// (every text with a prefix), every text a window shows is the translated one.
#include "support/TestMain.h"

#include "app/Translations.h"
#include "lobby/AboutBox.h"
#include "login/WebLinks.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString Prefix = QStringLiteral(BRISKLORE_PSEUDO_PREFIX);
const QString PseudoFile = QStringLiteral(BRISKLORE_PSEUDO_QM);

// The visible texts of the window and its labels, without those of Qt's own standard buttons.
QStringList textsOf(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}
} // namespace

class tst_Translations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // Each case installs its own.
        for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    void theLocalesTranslationIsLoaded()
    {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(PseudoFile, folder.filePath(u"brisklore_de.qm"_s)));
        // Austrian German: the German translation serves it.
        const int installed = Translations::install(QLocale(u"de_AT"_s), folder.path());
        QCOMPARE(AboutBox::tr("About Brisklore"), Prefix + u"About Brisklore"_s);
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_de.qm"_s)) {
            QCOMPARE(installed, 1);
            QSKIP("Qt's own German translation is not installed");
        }
        QCOMPARE(installed, 2);
        // A standard dialog's button in German.
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), u"Abbrechen"_s);
    }

    void noTranslationWhereNoneIsInstalled()
    {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(PseudoFile, folder.filePath(u"brisklore_de.qm"_s)));
        // Swahili: neither the program nor Qt has one.
        QCOMPARE(Translations::install(QLocale(QLocale::Swahili), folder.path()), 0);
        QCOMPARE(AboutBox::tr("About Brisklore"), u"About Brisklore"_s);
        QCOMPARE(Translations::install(QLocale(u"de"_s), QString()), QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_de.qm"_s) ? 1 : 0);
        QCOMPARE(AboutBox::tr("About Brisklore"), u"About Brisklore"_s);
    }

    void everyTextIsTranslated_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("about box") << u"frmAbout"_s;
    }

    void everyTextIsTranslated()
    {
        QFETCH(QString, window);
        auto *pseudo = new QTranslator(qApp);
        QVERIFY(pseudo->load(PseudoFile));
        QVERIFY(QCoreApplication::installTranslator(pseudo));
        WebLinks links;
        AboutBox box(u"https://example.org/"_s, links, nullptr);
        QCOMPARE(box.objectName(), window);
        const QStringList texts = textsOf(&box);
        QVERIFY(texts.size() > 1);
        for (const QString &text : texts)
            QVERIFY2(text.startsWith(Prefix), qPrintable(text));
        // Without it, the texts are the program's own.
        QCoreApplication::removeTranslator(pseudo);
        AboutBox plain(u"https://example.org/"_s, links, nullptr);
        for (const QString &text : textsOf(&plain))
            QVERIFY2(!text.contains(Prefix), qPrintable(text));
    }
};

BRISKLORE_TEST_MAIN(tst_Translations)

#include "tst_translations.moc"
