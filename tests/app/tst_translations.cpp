// The program's texts through the translation: a translation installed for the locale is loaded
// (the program's own from its translations folder, Qt's own for the standard dialogs), none where
// none is installed; and with the pseudo-translation that the build makes from the template
// (every text with a prefix), every text a window shows is the translated one: of every window,
// its menus, the message boxes it opens and the client's own chat lines. Without it none is, and
// every text a window shows that is not data is one of the template's: the texts in the code's
// tables are the only source of what the windows say.
#include "support/ClientFixture.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestMain.h"

#include "app/Translations.h"
#include "lobby/AboutBox.h"
#include "login/WebLinks.h"
#include "login/frmLogin.h"
#include "ui/Dialogs.h"
#include "windows/frmTournament.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString Prefix = QStringLiteral(BRISKLORE_PSEUDO_PREFIX);
const QString PseudoFile = QStringLiteral(BRISKLORE_PSEUDO_QM);
const QString TemplateFile = QStringLiteral(BRISKLORE_TEMPLATE_TS);

// A text a window shows, and where it stands ("frmLogin/btnLogin text").
struct Shown
{
    QString where;
    QString text;
};

QString nameOf(const QObject *object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : object->objectName();
}

// Every text the window and its children show or tell a screen reader, hidden ones included
// (the pages of a tab strip, the find bar): captions, buttons, group titles, tabs, list headers,
// place holders, tool tips, accessible names and descriptions, and the items of its menus.
QList<Shown> shownTexts(QWidget *window)
{
    const QString windowName = nameOf(window);
    QList<Shown> texts;
    const auto add = [&](const QObject *object, const char *what, const QString &text) {
        if (!text.isEmpty())
            texts.append({windowName + u'/' + nameOf(object) + u' ' + QLatin1String(what), text});
    };
    add(window, "title", window->windowTitle());
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : std::as_const(widgets)) {
        // Qt's own parts (a tab strip's scroll buttons, a button box's standard buttons) speak
        // through Qt's translation.
        const auto *buttons = qobject_cast<const QDialogButtonBox *>(widget->parentWidget());
        auto *button = qobject_cast<QPushButton *>(widget);
        if (qobject_cast<const QTabBar *>(widget->parentWidget())
            || (buttons && button && buttons->standardButton(button) != QDialogButtonBox::NoButton))
            continue;
        add(widget, "tool tip", widget->toolTip());
        add(widget, "accessible name", widget->accessibleName());
        add(widget, "accessible description", widget->accessibleDescription());
        if (auto *label = qobject_cast<QLabel *>(widget))
            add(label, "text", label->text());
        if (auto *other = qobject_cast<QAbstractButton *>(widget))
            add(other, "text", other->text());
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            add(group, "title", group->title());
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            add(line, "place holder", line->placeholderText());
        if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs, "tab", tabs->tabText(i));
        }
        if (auto *tree = qobject_cast<QTreeWidget *>(widget)) {
            for (int i = 0; i < tree->columnCount(); ++i)
                add(tree, "header", tree->headerItem()->text(i));
        }
        if (auto *menu = qobject_cast<QMenu *>(widget)) {
            for (const QAction *action : menu->actions()) {
                if (!action->isSeparator())
                    add(action, "item", action->text());
            }
        }
        if (auto *bar = qobject_cast<QMenuBar *>(widget)) {
            for (const QAction *action : bar->actions())
                add(action, "menu", action->text());
        }
    }
    return texts;
}

// Texts that are data, not the program's words: the product's name, figures, and the find bar's
// close sign.
bool isData(const QString &text)
{
    static const QRegularExpression figures(u"^[0-9 .,:%-]*$"_s);
    return text == Dialogs::applicationTitle() || figures.match(text).hasMatch() || text == u"\u00D7"_s;
}

// The source texts of the translation template.
QStringList templateSources()
{
    QFile file(TemplateFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList sources;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"source"_s)
            sources << xml.readElementText();
    }
    return sources;
}

// Whether the text is a source of the template, or one with its place holders (%1) filled in, or
// its mnemonic marks (the "&" of "&File") taken out.
bool comesFrom(const QString &text, const QStringList &sources)
{
    static const QRegularExpression placeHolder(u"%[0-9]"_s);
    for (const QString &source : sources) {
        if (source == text || QString(source).remove(u'&') == text)
            return true;
        if (!source.contains(placeHolder))
            continue;
        QStringList parts = source.split(placeHolder);
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        const QString pattern = parts.join(u".+"_s);
        if (QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch())
            return true;
    }
    return false;
}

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

private:
    // Every window of the client as the program builds it: the main window with its menus and
    // pop-ups, its board, chat pane, online list and find bar (with a search that finds nothing),
    // the login window, the splash, the statistics, tournament (all pages, the administrator's
    // too) and news windows, the About box; the message boxes the login window and the
    // tournament window give for what is missing; the chat lines of a connection that fails.
    static QList<Shown> everyWindowsTexts()
    {
        const auto failed = [](const char *why) {
            qWarning("%s", why);
            return QList<Shown>();
        };
        QList<Shown> texts;
        ClientFixture client;
        if (!client.loaded)
            return failed("the main window did not load");
        client.session.UserLevel = frmTournament::AdminLevel;
        for (const QString &name : {u"frmMain"_s, u"frmLogin"_s, u"frmSplash"_s, u"frmStats"_s, u"frmTournament"_s, u"frmNews"_s}) {
            QWidget *window = client.showWindow(name);
            if (!window)
                return failed(qPrintable(name));
            if (auto *tournament = qobject_cast<frmTournament *>(window))
                tournament->FollowUserLevel();
            texts += shownTexts(window);
        }

        MessageBoxAnswerer answerer;
        const auto answered = [&](QWidget *window, const QString &buttonName) {
            answerer.arm(QMessageBox::Ok);
            window->findChild<QPushButton *>(buttonName)->click();
            if (!answerer.answered())
                return false;
            texts.append({nameOf(window) + u" message"_s, answerer.text()});
            texts.append({nameOf(window) + u" message title"_s, answerer.title()});
            return true;
        };
        auto *login = client.window.findChild<frmLogin *>();
        login->findChild<QComboBox *>(u"cboUsernames"_s)->setEditText(u"Ann"_s);
        if (!answered(login, u"btnLogin"_s))
            return failed("the login window gave no message");
        auto *tournament = client.window.findChild<frmTournament *>();
        tournament->findChild<QComboBox *>(u"cmbTeam"_s)->setEditText(QString());
        if (!answered(tournament, u"Command4"_s))
            return failed("the tournament window gave no message");

        // The find bar's answer to a search that finds nothing.
        client.action(u"mnuFind"_s)->trigger();
        auto *find = client.window.findChild<QLineEdit *>(u"txtFind"_s);
        auto *status = client.window.findChild<QLabel *>(u"lblFindStatus"_s);
        find->setText(u"no such words"_s);
        if (!QTest::qWaitFor([&] { return !status->text().isEmpty(); }))
            return failed("the find bar gave no status");
        texts.append({u"find bar status"_s, status->text()});

        WebLinks links;
        AboutBox about(u"https://example.org/"_s, links, nullptr);
        texts += shownTexts(&about);

        // The client's own chat lines: a session that the server ends (the client waits to
        // reconnect), then an attempt that times out.
        if (!client.logIn())
            return failed("no session");
        // The award texts of a player's statistics (7: "Overlord Ace Award", 24: no awards).
        client.server.sendMessage(u"[bre]"_s, ClientFixture::wire(u"Bob|a|b|c|d|e|f|g|h|i|j|k|7#24"_s));
        auto *awards = client.window.findChild<QTreeWidget *>(u"lstAwards"_s);
        if (!QTest::qWaitFor([&] { return awards->topLevelItemCount() == 2; }))
            return failed("no awards");
        for (int i = 0; i < awards->topLevelItemCount(); ++i)
            texts.append({u"frmStats/lstAwards award"_s, awards->topLevelItem(i)->text(0)});
        if (!client.dropConnection())
            return failed("no end of the session");
        if (!QTest::qWaitFor([&] { return client.chatLines().constLast().endsWith(u"seconds..."_s); }))
            return failed("no reconnecting line");
        client.action(u"mnuDisCon"_s)->trigger(); // no more waiting
        client.aimAt(ClientFixture::refusedPort());
        client.start();
        client.connection().tmrConnect()->setInterval(5);
        if (!QTest::qWaitFor([&] { return client.chatLines().constLast().endsWith(u"Disconnected"_s); }))
            return failed("the chat pane showed no failed attempt");
        for (const QString &line : client.chatLines())
            texts.append({u"chat line"_s, line});
        client.window.close();
        return texts;
    }

    static QString listed(const QList<Shown> &texts)
    {
        QStringList lines;
        for (const Shown &shown : texts)
            lines << shown.where + u": "_s + shown.text;
        return lines.join(u'\n');
    }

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

    void everyWindowsTextsAreTranslated()
    {
        auto *pseudo = new QTranslator(qApp);
        QVERIFY(pseudo->load(PseudoFile));
        QVERIFY(QCoreApplication::installTranslator(pseudo));
        const QList<Shown> texts = everyWindowsTexts();
        QVERIFY(!texts.isEmpty());
        QList<Shown> untranslated;
        for (const Shown &shown : texts) {
            if (!shown.text.startsWith(Prefix) && !isData(shown.text))
                untranslated << shown;
        }
        QVERIFY2(untranslated.isEmpty(), qPrintable(u"Not translated:\n"_s + listed(untranslated)));
        // Every window and the parts that are not windows had their say.
        for (const QString &where : {u"frmMain/"_s, u"frmLogin/"_s, u"frmSplash/"_s, u"frmStats/"_s, u"frmTournament/"_s,
                                     u"frmNews/"_s, u"frmAbout/"_s, u"frmLogin message"_s, u"frmTournament message"_s,
                                     u"find bar"_s, u"chat line"_s, u"frmStats/lstAwards award"_s, u"frmMain/mnuAbout item"_s, u"frmTournament/TStrip tab"_s}) {
            QVERIFY2(std::any_of(texts.begin(), texts.end(), [&](const Shown &shown) {
                         return shown.where.startsWith(where) && shown.text.startsWith(Prefix);
                     }),
                     qPrintable(where));
        }
    }

    void withoutTranslationEveryTextIsOneOfTheTemplates()
    {
        const QStringList sources = templateSources();
        QVERIFY2(!sources.isEmpty(), qPrintable(TemplateFile));
        const QList<Shown> texts = everyWindowsTexts();
        QVERIFY(!texts.isEmpty());
        QList<Shown> marked;
        QList<Shown> foreign;
        for (const Shown &shown : texts) {
            if (shown.text.contains(Prefix))
                marked << shown;
            // The splash's loading line grows by a dot at each step of its timer.
            QString text = shown.text;
            while (text.endsWith(u'.') && !comesFrom(text, sources) && shown.where.endsWith(u"Label4 text"_s))
                text.chop(1);
            if (!isData(text) && !comesFrom(text, sources))
                foreign << shown;
        }
        QVERIFY2(marked.isEmpty(), qPrintable(listed(marked)));
        QVERIFY2(foreign.isEmpty(), qPrintable(u"Not in the template:\n"_s + listed(foreign)));
    }
};

BRISKLORE_TEST_MAIN(tst_Translations)

#include "tst_translations.moc"
