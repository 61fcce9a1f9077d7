// The lobby and the board under a dark desktop palette: the chat pane, the online list and the
// send box stay white with their own text colours, the board stays black with its coloured
// labels, whether the palette is there before the window opens or arrives while it is open.

#include "lobby/frmMain.h"
#include "session/Protocol.h"
#include "session/Session.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// A dark desktop palette: light text on dark backgrounds in every role a control may use.
QPalette darkPalette(const QColor &base)
{
    QPalette palette;
    // lighter() scales the brightness, so the window and button backgrounds follow the base: with
    // 140 a base of (25, 25, 30) becomes roughly (35, 35, 42).
    palette.setColor(QPalette::Window, base.lighter(140));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, base.lighter(120));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::Button, base.lighter(140));
    palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

// Compares channel by channel and ignores alpha. With a tolerance of 24 and the ink (0, 0, 128), a
// pixel (20, 10, 110) is near, while (0, 0, 100) is not, as its blue is off by 28.
bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The colour that covers most of the area: what the control shows as its background.
QColor mostCommon(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        // The alpha bits are forced to opaque before counting, so pixels that differ only in alpha
        // share one counter.
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    QRgb best = 0;
    // Starting below zero lets the first entry win. On a tie the winner depends on the hash order,
    // so the result is only meaningful when one colour clearly dominates.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    }
    return QColor(best);
}

// One pixel close to the ink is enough. Smoothed glyph edges blend into the background, so an
// exact match would be too strict for text.
bool shows(const QImage &image, const QColor &ink)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(image.pixelColor(x, y), ink, 24))
                return true;
        }
    }
    return false;
}

} // namespace

// The palette belongs to the whole application, so each data row runs between init(), which saves
// it, and cleanup(), which puts it back.
class DarkPaletteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void controlsKeepTheirColours_data();
    void controlsKeepTheirColours();

private:
    // The palette found before the row changed anything.
    QPalette m_desktop;
};

void DarkPaletteTest::init()
{
    m_desktop = QApplication::palette();
}

// Qt Test calls this after a failed row as well, so a dark palette does not leak into the next
// one.
void DarkPaletteTest::cleanup()
{
    QApplication::setPalette(m_desktop);
}

void DarkPaletteTest::controlsKeepTheirColours_data()
{
    QTest::addColumn<bool>("switchedWhileOpen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("ink");

    // Eleven rows per pass and two passes give 22 rows. The same control appears in several rows
    // when more than one ink has to be found in it.
    for (const bool switched : {false, true}) {
        const char *when = switched ? "switched while open" : "dark from the start";
        // Streams the first column and hands the row back, so the lines below append the name, the
        // background and the ink in column order.
        auto row = [&](const char *what) -> QTestData & { return QTest::addRow("%s, %s", what, when) << switched; };
        row("chat pane, chat name") << u"rbMessages"_s << QColor(Qt::white) << QColor(0, 0, 128);
        row("chat pane, chat text") << u"rbMessages"_s << QColor(Qt::white) << QColor(64, 64, 192);
        row("chat pane, black line") << u"rbMessages"_s << QColor(Qt::white) << QColor(Qt::black);
        row("online list, award colour") << u"lstOnline"_s << QColor(Qt::white) << QColor(192, 192, 0);
        row("online list, plain name and level") << u"lstOnline"_s << QColor(Qt::white) << QColor(Qt::black);
        row("send box") << u"cboSend"_s << QColor(Qt::white) << QColor(Qt::black);
        row("rule text") << u"Label6"_s << QColor(Qt::black) << QColor(255, 255, 0);
        row("game clock") << u"TickTime"_s << QColor(Qt::black) << QColor(0, 255, 0);
        row("column heading") << u"Label10"_s << QColor(Qt::black) << QColor(Qt::white);
        row("row title") << u"Label4"_s << QColor(Qt::black) << QColor(0, 255, 255);
        row("border box") << u"DefenseBorder1"_s << QColor(Qt::black) << QColor(0, 0, 255);
    }
}

void DarkPaletteTest::controlsKeepTheirColours()
{
    QFETCH(bool, switchedWhileOpen);
    QFETCH(QString, name);
    QFETCH(QColor, background);
    QFETCH(QColor, ink);

    // This palette is set before the window exists in both kinds of row. The switched rows then
    // replace it with one of a different base, (10, 40, 20), so that a real change reaches the
    // open window.
    QApplication::setPalette(darkPalette(QColor(25, 25, 30)));
    Session session;
    frmMain window(session);
    // InitClient() is called directly, without Form_Load() and its single-instance test.
    window.InitClient();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (switchedWhileOpen)
        QApplication::setPalette(darkPalette(QColor(10, 40, 20)));

    // The content must supply the inks of the rows: this line for the two chat colours, the next
    // for black.
    window.AddChatLine(u"Bob: hello there, everyone"_s, ChatLineKind::Chat);
    window.AddChatLine(u"Connecting as Ann..."_s, ChatLineKind::Black);
    Protocol::OnlineList list;
    // The two players differ in their third value, 1 and 0: one row looks for the award colour in
    // the list, another for plain black.
    list.players = {{0, u"Goldie"_s, 1, u"95"_s, false}, {1, u"Plainname"_s, 0, u"3"_s, false}};
    window.ShowOnlineList(list);
    window.findChild<QComboBox *>(u"cboSend"_s)->setEditText(u"typed text"_s);
    // Lets pending updates and repaints run before the picture is taken.
    QApplication::processEvents();

    auto *control = window.findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    // What the window shows, cut to the control, without its frame.
    const QImage shot = window.grab().toImage();
    // The picture is of the whole window, so the control's corner is translated into window
    // coordinates first.
    const QRect rect(control->mapTo(&window, QPoint(0, 0)), control->size());
    // Two pixels go on each side: a control of 137 by 150 leaves 133 by 146.
    const QImage area = shot.copy(rect.adjusted(2, 2, -2, -2));
    QCOMPARE(mostCommon(area), background);
    QVERIFY2(shows(area, ink), qPrintable(u"no pixel near "_s + ink.name()));
}

BRISKLORE_TEST_MAIN(DarkPaletteTest)
#include "tst_darkpalette.moc"
