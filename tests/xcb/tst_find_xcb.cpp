// The find bar with keys typed on the X server's keyboard, as the window system delivers them:
// Ctrl+Shift+F opens it from the send box with the focus in its box (Ctrl+F stays "Language
// Filter"), typing finds, Enter and Shift+Enter go to the next and the previous match, Escape
// closes it and the focus goes back to where it was.
#include "XcbDesktop.h"

#include "lobby/ChatPane.h"
#include "lobby/FindBar.h"
#include "session/Wire.h"
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>

#include <X11/keysym.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : u"(none)"_s;
}

} // namespace

class tst_FindXcb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findByKeyboard_data();
    void findByKeyboard();

private:
    // Types a key; true once the client has handled it, as done() tells.
    template <class Done>
    bool tap(quint32 keysym, std::initializer_list<quint32> held, Done done)
    {
        return m_desktop.tap(keysym, held) && QTest::qWaitFor(done);
    }
    QString shownMatch(ClientFixture &f) const;

    XcbDesktop m_desktop;
};

void tst_FindXcb::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY2(m_desktop.isOpen(), "no X server with the XTest extension");
}

QString tst_FindXcb::shownMatch(ClientFixture &f) const
{
    const QTextCursor match = f.control<FindBar>(u"frmFind"_s)->currentMatch();
    if (match.isNull())
        return u"none"_s;
    const QTextBlock block = f.chatPane()->document()->findBlock(match.selectionStart());
    return block.text() + u'@' + QString::number(match.selectionStart() - block.position());
}

void tst_FindXcb::findByKeyboard_data()
{
    // Where the focus is when the bar opens, and where it goes back to.
    QTest::addColumn<QString>("from");
    QTest::newRow("from the send box") << u"cboSend"_s;
    QTest::newRow("from the online list") << u"lstOnline"_s;
    QTest::newRow("from the chat pane") << u"rbMessages"_s;
}

void tst_FindXcb::findByKeyboard()
{
    QFETCH(QString, from);

    ClientFixture f;
    QVERIFY(f.logIn());
    QVERIFY(f.deliver(u"[msg]"_s, u"cht|Bob: one plum|False"_s));
    QVERIFY(f.deliver(u"[msg]"_s, u"cht|Cy: two plums|False"_s));
    QVERIFY(f.deliver(u"[msg]"_s, u"cht|Dee: plum jam|False"_s));
    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QWidget *start = f.control(from);
    QVERIFY(start);
    start->setFocus();
    QTRY_COMPARE(focusName(), from);
    QWidget *bar = f.control(u"frmFind"_s);
    auto *box = f.control<QLineEdit>(u"txtFind"_s);

    // Ctrl+F is still the language filter, and opens nothing.
    QAction *filter = f.action(u"mnuFilter"_s);
    QVERIFY(filter->isChecked());
    QVERIFY(tap(XK_f, {XK_Control_L}, [&] { return !filter->isChecked(); }));
    QVERIFY(!bar->isVisible());
    QVERIFY(tap(XK_f, {XK_Control_L}, [&] { return filter->isChecked(); }));

    QVERIFY(tap(XK_f, {XK_Control_L, XK_Shift_L}, [&] { return bar->isVisible() && box->hasFocus(); }));
    for (const quint32 key : {XK_p, XK_l, XK_u, XK_m})
        QVERIFY(m_desktop.tap(key));
    QTRY_COMPARE(box->text(), u"plum"_s);
    // The newest match first; Enter goes down (around past the end), Shift+Enter up.
    QTRY_COMPARE(shownMatch(f), u"Dee: plum jam@5"_s);
    QVERIFY(tap(XK_Return, {}, [&] { return shownMatch(f) == u"Bob: one plum@9"_s; }));
    QVERIFY(tap(XK_Return, {}, [&] { return shownMatch(f) == u"Cy: two plums@8"_s; }));
    QVERIFY(tap(XK_Return, {XK_Shift_L}, [&] { return shownMatch(f) == u"Bob: one plum@9"_s; }));
    QVERIFY(tap(XK_Return, {XK_Shift_L}, [&] { return shownMatch(f) == u"Dee: plum jam@5"_s; }));
    // Nothing was sent: Enter in the bar is the bar's.
    QCOMPARE(f.sentLines(), QStringList());
    // Ctrl+Shift+F again keeps it open and selects the text.
    QVERIFY(tap(XK_f, {XK_Control_L, XK_Shift_L}, [&] { return box->selectedText() == u"plum"_s; }));

    QVERIFY(tap(XK_Escape, {}, [&] { return !bar->isVisible(); }));
    QTRY_COMPARE(focusName(), from);
}

BRISKLORE_TEST_MAIN(tst_FindXcb)
#include "tst_find_xcb.moc"
