// Every window beside the main one, at the desktop's own font, at DejaVu Sans 10 and 12, and (one
// run of the program each) at the scale factors that CTest gives: every caption, button, check
// box and group box title shows its whole text, and every text or combo box a whole line, with
// real fonts on the xcb platform. Measured here with the font's own metrics against the room the
// control gives its text.
#include "support/ClientFixture.h"
#include "support/TestMain.h"

#include "lobby/AboutBox.h"
#include "login/frmLogin.h"
#include "login/frmSplash.h"
#include "windows/frmNews.h"
#include "windows/frmStats.h"
#include "windows/frmTournament.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

// Drops the mnemonic marks and keeps literal ampersands. "&&" is parked as U+0001 first, otherwise
// removing single marks would eat both halves of it: "Save && E&xit" loses the mark before the x
// and ends as "Save & Exit".
QString shown(QString text)
{
    text.replace(u"&&"_s, u"\x01"_s);
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// What of the control's text is cut, or empty where it is whole.
QString cut(QWidget *control)
{
    const QFontMetrics fm = control->fontMetrics();
    // An exact fit passes. Otherwise the text names the control, what it shows, the pixels needed
    // and the pixels there.
    auto tooSmall = [control](const QString &what, int need, int room) {
        return need <= room ? QString() : u"%1 \"%2\": needs %3, has %4"_s.arg(control->objectName(), what).arg(need).arg(room);
    };
    if (auto *label = qobject_cast<QLabel *>(control)) {
        // An empty label, or one that shows a picture, has no text to measure.
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        // Font metrics would count the tags as characters, so a document lays the text out. Its
        // own margin is set to 0 because the label's margin is already off the room; the
        // fractional width is rounded up, and only the width is compared.
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(label->text());
            return tooSmall(label->text(), qCeil(document.idealWidth()), room.width());
        }
        // Wrapped at the width the label has, the text can only run out of height; the tall
        // rectangle leaves it space to run down.
        if (label->wordWrap()) {
            const QRect needed = fm.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, label->text());
            return tooSmall(label->text(), needed.height(), room.height());
        }
        // TextShowMnemonic keeps the "&" marks out of the width. Height is looked at only once the
        // width fits, so a label reports one shortage at a time.
        const QSize needed = fm.size(Qt::TextShowMnemonic, label->text());
        const QString wide = tooSmall(label->text(), needed.width(), room.width());
        return wide.isEmpty() ? tooSmall(label->text(), needed.height(), room.height()) : wide;
    }
    // The contents rectangle includes the indicator, so the need does too: an indicator of 16, a
    // gap of 6 and a text of 70 need 92.
    if (qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control)) {
        auto *button = static_cast<QAbstractButton *>(control);
        const bool check = qobject_cast<QCheckBox *>(control) != nullptr;
        const int indicator = control->style()->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                                            nullptr, control);
        const int spacing = control->style()->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                                          nullptr, control);
        const QString text = shown(button->text());
        const QString wide = tooSmall(text, indicator + spacing + fm.horizontalAdvance(text), control->contentsRect().width());
        return wide.isEmpty() ? tooSmall(text, fm.height(), control->contentsRect().height()) : wide;
    }
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        if (button->text().isEmpty())
            return {};
        // The style works out the room inside the bevel from this option, which needs the button's
        // rectangle and state from initFrom as well as its text.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QString text = shown(button->text());
        const QString wide = tooSmall(text, fm.horizontalAdvance(text), room.width());
        return wide.isEmpty() ? tooSmall(text, fm.height(), room.height()) : wide;
    }
    if (auto *group = qobject_cast<QGroupBox *>(control)) {
        if (group->title().isEmpty())
            return {};
        // The title with a few pixels of the frame on either side of it.
        return tooSmall(group->title(), fm.horizontalAdvance(shown(group->title())) + 8, group->width());
    }
    // The line edit inside an editable combo box is left out here; the combo box around it is
    // measured below.
    if (qobject_cast<QLineEdit *>(control) && !qobject_cast<QComboBox *>(control->parentWidget())) {
        // A line of text inside the box's frame.
        return tooSmall(u"a line"_s, fm.height() + 4, control->height());
    }
    if (qobject_cast<QComboBox *>(control))
        return tooSmall(u"a line"_s, fm.height() + 4, control->height());
    // Containers and other widgets count as whole.
    return {};
}

} // namespace

class tst_TextsFitXcb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void everyTextIsWhole_data();
    void everyTextIsWhole();

private:
    QFont m_desktopFont;
    // Owns the main window that open() searches; the pointer open() returns is good only until
    // cleanup().
    std::unique_ptr<ClientFixture> m_client;
    std::unique_ptr<frmSplash> m_splash;

    QWidget *open(const QString &window);
};

void tst_TextsFitXcb::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    // Taken before any row sets a font, so that cleanup() can put it back.
    m_desktopFont = QApplication::font();
    qInfo("desktop font %s, scale factor %g", qPrintable(m_desktopFont.toString()), qApp->devicePixelRatio());
}

void tst_TextsFitXcb::cleanup()
{
    // Runs after a failed row as well. The windows go before the font is reset, so the change
    // reaches none of them.
    m_splash.reset();
    m_client.reset();
    QApplication::setFont(m_desktopFont);
}

QWidget *tst_TextsFitXcb::open(const QString &window)
{
    if (window == u"frmSplash"_s) {
        m_splash = std::make_unique<frmSplash>([] { return true; });
        m_splash->show();
        return m_splash.get();
    }
    m_client = std::make_unique<ClientFixture>();
    frmMain &main = m_client->window;
    main.show();
    if (window == u"frmStats"_s)
        main.loadStats()->open();
    else if (window == u"frmNews"_s)
        main.loadNews()->open();
    else if (window == u"frmTournament"_s)
        main.loadTournament()->open();
    else if (window == u"frmLogin"_s)
        main.ShowLoginWindow();
    else if (window == u"frmAbout"_s)
        main.findChild<QAction *>(u"mnuAbout"_s)->trigger();
    // Searches by object name through all descendants; a null result fails the row in the caller.
    return main.findChild<QWidget *>(window);
}

void tst_TextsFitXcb::everyTextIsWhole_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("font");
    // Six windows by three fonts give 18 rows. "desktop" is a marker that leaves the font alone,
    // not a family name.
    for (const QString &window : {u"frmLogin"_s, u"frmSplash"_s, u"frmStats"_s, u"frmTournament"_s, u"frmNews"_s, u"frmAbout"_s}) {
        for (const QString &font : {u"desktop"_s, u"DejaVu Sans 10"_s, u"DejaVu Sans 12"_s})
            QTest::addRow("%s, %s", qPrintable(window), qPrintable(font)) << window << font;
    }
}

void tst_TextsFitXcb::everyTextIsWhole()
{
    QFETCH(QString, window);
    QFETCH(QString, font);
    // The desktop's font as the platform theme (qt6ct) sets it: the application font.
    if (font != u"desktop"_s) {
        // The last word is the point size: "DejaVu Sans 12" gives 12. The font must be set before
        // open(), so that the window is built and laid out with it.
        QFont desktop(u"DejaVu Sans"_s, font.section(u' ', -1).toInt());
        QApplication::setFont(desktop);
        // Qt silently substitutes a missing font, and the widths would then be those of another
        // family.
        QCOMPARE(QFontInfo(desktop).family(), u"DejaVu Sans"_s);
    }
    QWidget *shownWindow = open(window);
    QVERIFY(shownWindow);
    // Sizes are read only after the window is on screen and its layout has run.
    QVERIFY(QTest::qWaitForWindowExposed(shownWindow));

    QStringList cuts;
    // Goes down through every level and checks no visibility, so a hidden control is measured at
    // the size it has. Child windows themselves are skipped.
    for (QWidget *control : shownWindow->findChildren<QWidget *>()) {
        if (control->isWindow())
            continue;
        const QString what = cut(control);
        if (!what.isEmpty())
            cuts << what;
    }
    // Compared after the loop, so one failure lists every cut text of the window.
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(u"; "_s)));
}

BRISKLORE_TEST_MAIN(tst_TextsFitXcb)

#include "tst_textsfit_xcb.moc"
