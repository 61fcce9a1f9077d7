// The windows on a high-density screen. CTest runs this program at the scale factors 1, 1.25, 1.5
// and 2 (QT_SCALE_FACTOR): every window keeps its design size in device-independent pixels, no
// caption, label or button text is cut off, and the pictures and icons are drawn for the
// screen's resolution instead of being stretched from a smaller bitmap.
#include "support/TestMain.h"
#include "support/ClientFixture.h"

#include "board/FittedLabel.h"
#include "board/TopicArt.h"
#include "board/TopicTile.h"
#include "login/LoginResources.h"
#include "login/frmSplash.h"
#include "ui/ClientStyle.h"
#include "ui/Fonts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

QString where(const QWidget *widget)
{
    return widget->window()->objectName() + u'/' + widget->objectName() + u" \""_s;
}

// The texts of a window that do not fit the place they are drawn in.
QStringList cutTexts(QWidget *window)
{
    QStringList cut;
    const auto check = [&cut](const QWidget *widget, const QString &text, int needed, int room) {
        if (!text.isEmpty() && widget->isVisibleTo(widget->window()) && needed > room)
            cut << where(widget) + text + u"\" needs "_s + QString::number(needed) + u", has "_s + QString::number(room);
    };
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->pixmap().isNull() || label->text().isEmpty())
            continue;
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        if (label->wordWrap()) {
            check(label, label->text(), label->heightForWidth(label->width()), label->height());
        } else {
            // The board's labels paint their text smaller where it would not fit.
            const auto *fitted = qobject_cast<FittedLabel *>(label);
            const QSize needed = QFontMetrics(fitted ? fitted->fittedFont() : label->font()).size(Qt::TextSingleLine, label->text());
            check(label, label->text(), needed.width(), room.width());
            check(label, label->text(), needed.height(), room.height());
        }
    }
    const auto checkButton = [&check](QAbstractButton *button, QStyle::SubElement contents) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(contents, &option, button);
        check(button, button->text(), button->fontMetrics().horizontalAdvance(button->text()), room.width());
    };
    for (QPushButton *button : window->findChildren<QPushButton *>())
        checkButton(button, QStyle::SE_PushButtonContents);
    for (QCheckBox *box : window->findChildren<QCheckBox *>())
        checkButton(box, QStyle::SE_CheckBoxContents);
    for (QGroupBox *group : window->findChildren<QGroupBox *>()) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect room = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        check(group, group->title(), group->fontMetrics().horizontalAdvance(group->title()), qMin(room.width(), group->width()));
    }
    for (QTreeWidget *list : window->findChildren<QTreeWidget *>()) {
        const QHeaderView *header = list->header();
        const int margin = 2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int column = 0; column < list->columnCount(); ++column) {
            const QString text = list->headerItem()->text(column);
            check(list, text, header->fontMetrics().horizontalAdvance(text) + margin, header->sectionSize(column));
        }
    }
    return cut;
}

// What a picture looks like drawn straight at the device's resolution.
QImage drawnAtResolution(const QSize &size, qreal ratio, const std::function<void(QPainter &)> &draw)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    return image;
}

} // namespace

class tst_HiDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void windowsKeepTheirSizeAndTexts_data();
    void windowsKeepTheirSizeAndTexts();
    void topicPicturesAreDrawnAtTheScreensResolution();
    void splashPictureIsDrawnAtTheScreensResolution();
    void boardLabelsFitWhenShown();
    void iconsAreScalable();
    void iconsAreReadOnce();
    void fontsFallBackToLookAlikes_data();
    void fontsFallBackToLookAlikes();
    void messageBoxesAreSharp_data();
    void messageBoxesAreSharp();

private:
    qreal m_ratio = 1;
};

void tst_HiDpi::initTestCase()
{
    QApplication::setStyle(new ClientStyle);
    m_ratio = qApp->devicePixelRatio();
    const qreal wanted = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1.0;
    QCOMPARE(m_ratio, wanted);
    qInfo("device pixel ratio %g", m_ratio);
}

void tst_HiDpi::windowsKeepTheirSizeAndTexts_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("size");
    QTest::newRow("main window") << u"frmMain"_s << QSize(602, 530);
    QTest::newRow("login window") << u"frmLogin"_s << QSize();
    QTest::newRow("statistics window") << u"frmStats"_s << QSize(518, 359);
    QTest::newRow("news window") << u"frmNews"_s << QSize(313, 272);
    QTest::newRow("tournament window") << u"frmTournament"_s << QSize(352, 272);
    QTest::newRow("splash window") << u"frmSplash"_s << QSize(359, 300);
}

void tst_HiDpi::windowsKeepTheirSizeAndTexts()
{
    QFETCH(QString, window);
    QFETCH(QSize, size);

    ClientFixture f;
    QVERIFY(f.logIn(u"Ann"_s, 95));
    QWidget *shown = f.showWindow(window);
    QVERIFY(shown);
    // The main window's design size is that of its client area.
    QWidget *client = window == u"frmMain"_s ? f.window.findChild<QWidget *>(u"surface"_s) : shown;
    if (size.isValid())
        QCOMPARE(client->size(), size);
    if (window == u"frmMain"_s) {
        // The game's texts at their longest in a game of an hour and more.
        f.window.ShowResearchPoints(99999);
        f.window.findChild<QLabel *>(u"TickTime"_s)->setText(u"Tick Time - 59:59"_s);
    }
    // Drawn with every device pixel: the window's backing store is as large as the screen asks.
    QCOMPARE(shown->grab().size(), shown->size() * m_ratio);

    const QStringList cut = cutTexts(shown);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
}

// The tiles paint their pictures in vectors at the screen's resolution: the widget's pixels are
// those of the picture drawn straight at that resolution, not of a smaller bitmap stretched.
void tst_HiDpi::topicPicturesAreDrawnAtTheScreensResolution()
{
    ClientFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QList<TopicTile *> tiles = f.window.findChildren<TopicTile *>();
    QCOMPARE(tiles.size(), 17);
    for (TopicTile *tile : tiles) {
        const QImage shown = tile->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage expected = drawnAtResolution(tile->size(), m_ratio, [tile](QPainter &painter) {
            TopicArt::paint(painter, tile->rect(), tile->branch(), tile->level(), tile->colour());
        });
        QCOMPARE(shown.size(), expected.size());
        QVERIFY2(shown == expected, qPrintable(tile->objectName()));
    }
}

void tst_HiDpi::splashPictureIsDrawnAtTheScreensResolution()
{
    frmSplash splash([] { return true; });
    // Drawn on the first paint, for the screen the splash is painted on.
    QVERIFY(splash.Image1->pixmap().isNull());
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QTRY_VERIFY(!splash.Image1->pixmap().isNull());
    const QPixmap picture = splash.Image1->pixmap();
    QCOMPARE(picture.devicePixelRatio(), m_ratio);
    QCOMPARE(picture.size(), QSize(365, 309) * m_ratio);
    // The label shows it as it is (to the rounding of the device pixels).
    const QSizeF shown = picture.deviceIndependentSize();
    QVERIFY(qAbs(shown.width() - splash.Image1->width()) < 1 && qAbs(shown.height() - splash.Image1->height()) < 1);
}

// A one-line label of the board takes the largest size of its font in which its text fits,
// measured when it is first shown (measuring loads the font, which a hidden window does not
// need), and at once when it is shown already.
void tst_HiDpi::boardLabelsFitWhenShown()
{
    const QFont design = Fonts::font(u"Comic Sans MS"_s, 9.75);
    const auto fitsLargest = [](const QLabel *label) {
        const QFont font = label->font();
        QFont larger = font;
        larger.setPointSizeF(font.pointSizeF() + 0.25);
        return QFontMetrics(font).horizontalAdvance(label->text()) <= label->width()
            && QFontMetrics(larger).horizontalAdvance(label->text()) > label->width();
    };

    QWidget surface;
    surface.resize(200, 60);
    auto *label = new FittedLabel(u"Research Points: 99999"_s, &surface);
    label->setGeometry(0, 0, 100, 17);
    label->setFontToFit(design);
    QCOMPARE(label->font(), design);
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));
    QVERIFY2(label->font().pointSizeF() < design.pointSizeF(), qPrintable(QString::number(label->font().pointSizeF())));
    QVERIFY(fitsLargest(label));

    auto *later = new FittedLabel(u"Tick Time - 59:59"_s, &surface);
    later->setGeometry(0, 20, 80, 17);
    later->show();
    QVERIFY(later->testAttribute(Qt::WA_WState_Polished));
    later->setFontToFit(design);
    QVERIFY(fitsLargest(later));

    // The board's own: each one-line label fits its text once the main window is shown.
    ClientFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QList<FittedLabel *> labels = f.window.findChildren<FittedLabel *>();
    QVERIFY(labels.size() >= 10);
    for (const FittedLabel *board : labels) {
        if (board->wordWrap())
            continue;
        QVERIFY2(QFontMetrics(board->font()).horizontalAdvance(board->text()) <= board->width(), qPrintable(board->objectName()));
        QCOMPARE(FittedLabel::fit(board->font(), board->text(), board->width()), board->font());
    }
}

// The icons are drawn for any size: at every ratio the pixmap has all the device pixels, where
// a bitmap icon stops at the size it was painted at.
void tst_HiDpi::iconsAreScalable()
{
    struct Icon
    {
        const char *name;
        QIcon icon;
        int size;
    };
    ClientFixture f;
    f.window.ShowLoginWindow();
    auto *dispose = f.window.findChild<QToolButton *>(u"imgDispose"_s);
    QVERIFY(dispose);
    const Icon icons[] = {
        {"window icon", LoginResources::windowIcon(), 64},
        {"window icon, large", LoginResources::windowIcon(), 256},
        {"Remove User", dispose->icon(), dispose->iconSize().width()},
        {"warning", ClientStyle::messageIcon(QStyle::SP_MessageBoxWarning), 32},
        {"critical", ClientStyle::messageIcon(QStyle::SP_MessageBoxCritical), 32},
        {"information", ClientStyle::messageIcon(QStyle::SP_MessageBoxInformation), 32},
        {"question", ClientStyle::messageIcon(QStyle::SP_MessageBoxQuestion), 32},
    };
    for (const Icon &icon : icons) {
        const QPixmap pixmap = icon.icon.pixmap(QSize(icon.size, icon.size), m_ratio);
        QVERIFY2(!pixmap.isNull(), icon.name);
        QCOMPARE(pixmap.size(), QSize(icon.size, icon.size) * m_ratio);
        // Something is drawn: a good share of the pixels is opaque.
        const QImage image = pixmap.toImage();
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 200;
        }
        QVERIFY2(opaque > image.width() * image.height() / 3, icon.name);
    }
}

void tst_HiDpi::messageBoxesAreSharp_data()
{
    QTest::addColumn<int>("icon");
    QTest::newRow("warning") << int(QMessageBox::Warning);
    QTest::newRow("critical") << int(QMessageBox::Critical);
}

// Every window that shows an icon shares one, read once (the toolkit keeps the sizes drawn for an
// icon, so a size drawn for one window is not drawn again for the next).
void tst_HiDpi::iconsAreReadOnce()
{
    const QList<QIcon (*)()> icons = {
        LoginResources::windowIcon,
        LoginResources::disposeIcon,
        [] { return ClientStyle::messageIcon(QStyle::SP_MessageBoxWarning); },
        [] { return ClientStyle::messageIcon(QStyle::SP_MessageBoxCritical); },
        [] { return ClientStyle::messageIcon(QStyle::SP_MessageBoxInformation); },
        [] { return ClientStyle::messageIcon(QStyle::SP_MessageBoxQuestion); },
    };
    QSet<qint64> seen;
    for (const auto icon : icons) {
        const QIcon first = icon();
        QVERIFY(!first.isNull());
        QCOMPARE(icon().cacheKey(), first.cacheKey());
        seen.insert(first.cacheKey());
    }
    QCOMPARE(seen.size(), icons.size());
    QVERIFY(ClientStyle::messageIcon(QStyle::SP_DialogOkButton).isNull());
}

// The window fonts that are not installed are drawn in their look-alikes; on Windows, which ships
// them, the fonts of Windows are drawn (MS Sans Serif, a bitmap font there, by its outline
// successor) and no look-alike is named. (The Wine prefix of the tests holds them as Windows
// does: support/wine-prefix.reg.)
void tst_HiDpi::fontsFallBackToLookAlikes_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("lookAlike");
    QTest::addColumn<QString>("windowsFont");
    QTest::newRow("Times New Roman") << u"Times New Roman"_s << u"Liberation Serif"_s << u"Times New Roman"_s;
    QTest::newRow("Comic Sans MS") << u"Comic Sans MS"_s << u"Comic Neue"_s << u"Comic Sans MS"_s;
    QTest::newRow("Arial") << u"Arial"_s << u"Liberation Sans"_s << u"Arial"_s;
    QTest::newRow("MS Sans Serif") << u"MS Sans Serif"_s << u"Liberation Sans"_s << u"Microsoft Sans Serif"_s;
}

void tst_HiDpi::fontsFallBackToLookAlikes()
{
    QFETCH(QString, family);
#ifdef Q_OS_WIN
    QFETCH(QString, windowsFont);
    QVERIFY2(QFontDatabase::families().contains(windowsFont), "Windows ships the font");
    // (The toolkit keeps the names in lower case.)
    QCOMPARE(QFont::substitutes(family), windowsFont == family ? QStringList() : QStringList{windowsFont.toLower()});
    QCOMPARE(QFontInfo(Fonts::font(family, 9.75)).family(), windowsFont);
    QCOMPARE(QFontInfo(Fonts::font(family, 8.25, true)).family(), windowsFont);
#else
    QFETCH(QString, lookAlike);
    const QStringList installed = QFontDatabase::families();
    if (!installed.contains(lookAlike, Qt::CaseInsensitive))
        QSKIP("the look-alike is not installed (scripts/deps.sh installs it)");
    const QString expected = installed.contains(family, Qt::CaseInsensitive) ? family : lookAlike;
    QCOMPARE(QFontInfo(Fonts::font(family, 9.75)).family(), expected);
    QCOMPARE(QFontInfo(Fonts::font(family, 8.25, true)).family(), expected);
#endif
}

// Where the desktop offers no icons of its own, a message box shows the client's icon drawn for
// the screen, and its buttons carry text alone.
void tst_HiDpi::messageBoxesAreSharp()
{
    QFETCH(int, icon);
    if (QIcon::hasThemeIcon(u"dialog-warning"_s))
        QSKIP("the desktop's icon theme draws the message boxes' icons");
    QMessageBox box(QMessageBox::Icon(icon), u"Brisklore"_s, u"Something to say"_s, QMessageBox::Ok);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *label = box.findChild<QLabel *>(u"qt_msgboxex_icon_label"_s);
    QVERIFY(label);
    const QPixmap pixmap = label->pixmap();
    const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    QCOMPARE(pixmap.devicePixelRatio(), m_ratio);
    QCOMPARE(pixmap.size(), QSize(side, side) * m_ratio);
    const QStyle::StandardPixmap standard
        = icon == QMessageBox::Warning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxCritical;
    QCOMPARE(pixmap.toImage(), ClientStyle::messageIcon(standard).pixmap(QSize(side, side), m_ratio).toImage());
    QVERIFY(box.button(QMessageBox::Ok)->icon().isNull());
}

BRISKLORE_TEST_MAIN(tst_HiDpi)
#include "tst_hidpi.moc"
