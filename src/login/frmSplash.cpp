#include "login/frmSplash.h"

#include "login/LoginResources.h"
#include "ui/Fonts.h"

#include "BuildConfig.h"

#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {

// The splash picture, drawn when the splash is first painted: at the size the label covers and
// for the resolution of the screen it is shown on, once. Until then the label holds no pixmap,
// so nothing is decoded for a splash that is never shown (a second instance).
class SplashPicture : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Tried once: a picture that cannot be drawn does not ask for paint after paint.
        if (!m_drawn) {
            m_drawn = true;
            setPixmap(LoginResources::splashPicture(size(), devicePixelRatioF()));
        }
        QLabel::paintEvent(event);
    }

private:
    bool m_drawn = false;
};

QLabel *overlay(QWidget *parent, const QString &name, const QString &text, const QRect &rect, const QFont &font,
                Qt::Alignment alignment, const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(rect);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

frmSplash::frmSplash(MainLoader loadMain, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_loadMain(std::move(loadMain))
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Brisklore"));
    setWindowIcon(LoginResources::windowIcon());
    setFixedSize(ClientWidth, ClientHeight);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(ClientWidth / 2, ClientHeight / 2));

    // The picture leaves the window's two right-most columns uncovered: they take the night sky's
    // colour at the picture's edge, not the light window colour of the style.
    QPalette sky = palette();
    sky.setColor(QPalette::Window, QColor(14, 12, 36));
    setPalette(sky);

    Image1 = new SplashPicture(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(-8, -8, 365, 309);
    Image1->setScaledContents(true);
    Image1->setAccessibleName(tr("Brisklore splash picture"));
    // The picture itself is drawn on the first paint, at the size it is shown, for the screen's
    // resolution: nothing is stretched.

    const QColor parchment(255, 236, 179);
    const QColor pale(226, 232, 255);
    Label1 = overlay(this, QStringLiteral("Label1"), QStringLiteral("Brisklore"), QRect(80, 120, 177, 73),
                     Fonts::pixelFont(QStringLiteral("Arial"), 15.75), Qt::AlignCenter, parchment);
    const QStringList lines = {tr("Four branches."), tr("One golden secret."), tr("Research first!")};
    for (int index = 0; index < lines.size(); ++index) {
        QLabel *line = overlay(this, QStringLiteral("Label5"), lines.at(index), QRect(232, 248 + 16 * index, 110, 17),
                               Fonts::pixelFont(QStringLiteral("Arial"), 8.25), Qt::AlignLeft | Qt::AlignVCenter, pale);
        line->setProperty("index", index);
        Label5.append(line);
    }
    Label4 = overlay(this, QStringLiteral("Label4"), tr("Now Loading"), QRect(8, 280, 105, 17),
                     Fonts::pixelFont(QStringLiteral("MS Sans Serif"), 8.25, true), Qt::AlignLeft | Qt::AlignVCenter, pale);
    Label3 = overlay(this, QStringLiteral("Label3"), QString(), QRect(112, 280, 97, 17),
                     Fonts::pixelFont(QStringLiteral("MS Sans Serif"), 8.25, true), Qt::AlignCenter, pale);

    // Both timers run from the window's creation.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(200);
    connect(Timer2, &QTimer::timeout, this, &frmSplash::Timer2_Timer);
    Timer2->start();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(4000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    Timer1->start();
}

bool frmSplash::Form_Load()
{
    if (!m_loadMain()) {
        Timer1->stop();
        Timer2->stop();
        return false;
    }
    Label3->setText(tr("Version: %1.%2").arg(BuildConfig::VersionMajor).arg(BuildConfig::VersionMinor));
    m_loaded = true;
    return true;
}

void frmSplash::Timer2_Timer()
{
    if (!m_loaded)
        return;
    ++DotCount;
    Label4->setText(tr("Now Loading") + QString(DotCount, u'.'));
    if (DotCount == 4)
        DotCount = 0;
}

void frmSplash::Timer1_Timer()
{
    if (!m_loaded)
        return;
    Timer1->stop();
    Timer2->stop();
    // Hidden first and closed last: closing the only visible window would end the program
    // before the main window is shown.
    hide();
    Q_EMIT finished();
    close();
}
