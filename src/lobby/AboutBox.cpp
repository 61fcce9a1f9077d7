/*
 * Builds the About dialog from fixed texts, the window icon and a home page link, and lays them
 * out in a grid. The static text functions fill the labels and can be called without a dialog. A
 * click on the link goes to the WebLinks object, and closing the dialog destroys it.
 */
#include "lobby/AboutBox.h"

#include "login/WebLinks.h"
#include "ui/Dialogs.h"

#include "BuildConfig.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QtGlobal>

namespace {

// Plain text format keeps Qt from reading any character of the text as markup.
QLabel *textLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The click handler keeps a reference to links, which must outlive the dialog, but its own copy of
// homepage.
AboutBox::AboutBox(const QString &homepage, const WebLinks &links, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr(Title));
    // The dialog must be created with new, and a plain pointer to it dangles after closing.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgAbout"));
    icon->setPixmap(windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    QLabel *version = textLabel(QStringLiteral("lblAboutVersion"), versionText(), this);
    QFont heading = version->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    version->setFont(heading);
    QLabel *qt = textLabel(QStringLiteral("lblAboutQt"), qtText(), this);
    QLabel *licence = textLabel(QStringLiteral("lblAboutLicence"), licenceText(), this);

    // The address is the build's own, shown as a link: escaped, since it is text, not markup.
    auto *page = new QLabel(this);
    page->setObjectName(QStringLiteral("lblAboutHomepage"));
    page->setTextFormat(Qt::RichText);
    // Both %1 of the inner string take the escaped address, so an "&" becomes "&amp;" in target
    // and text alike.
    page->setText(tr("Home page: %1").arg(QStringLiteral("<a href=\"%1\">%1</a>").arg(homepage.toHtmlEscaped())));
    page->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With this off, the label emits linkActivated instead of opening the address itself.
    page->setOpenExternalLinks(false);
    page->setAccessibleName(tr("Home page: %1").arg(homepage));
    connect(page, &QLabel::linkActivated, this, [this, &links, homepage] { links.OpenAddress(homepage, this); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("btnAboutClose"));
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize); // as large as its texts, never cut
    grid->setHorizontalSpacing(16);
    // The icon spans the four text rows; the buttons below span both columns.
    grid->addWidget(icon, 0, 0, 4, 1);
    grid->addWidget(version, 0, 1);
    grid->addWidget(qt, 1, 1);
    grid->addWidget(licence, 2, 1);
    grid->addWidget(page, 3, 1);
    grid->addWidget(buttons, 4, 0, 1, 2);
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    buttons->button(QDialogButtonBox::Close)->setFocus();
}

QString AboutBox::versionText()
{
    // Each arg() fills the lowest marker left: title, then major, then minor, so 2 and 5 end as
    // "2.5".
    return tr("%1 %2.%3").arg(Dialogs::applicationTitle()).arg(BuildConfig::VersionMajor).arg(BuildConfig::VersionMinor);
}

QString AboutBox::qtText()
{
    // qVersion() names the Qt library loaded at run time, which may differ from the one compiled
    // against.
    return tr("Running on Qt %1.").arg(QString::fromLatin1(qVersion()));
}

QString AboutBox::licenceText()
{
    return tr("Licence: %1.").arg(QString::fromUtf16(Licence));
}
