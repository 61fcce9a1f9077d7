#include "login/WebLinks.h"

#include "ui/Dialogs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

WebLinks::WebLinks(Opener opener)
{
    setOpener(std::move(opener));
}

void WebLinks::setOpener(Opener opener)
{
    m_opener = opener ? std::move(opener) : Opener(&WebLinks::desktopOpen);
}

WebLinks::OpenResult WebLinks::desktopOpen(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return OpenResult::NotFound;
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return OpenResult::NotFound;
    if (QDesktopServices::openUrl(url))
        return OpenResult::Opened;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return OpenResult::NoHandler;
    return OpenResult::Failed;
}

void WebLinks::OpenAddress(const QString &address, QWidget *parent) const
{
    switch (m_opener(address)) {
    case OpenResult::Opened:
        return;
    case OpenResult::NoHandler:
        Dialogs::message(parent,
                         QStringLiteral("No Association Found for HTTP Addresses. ")
                             + QStringLiteral("A Web Browser Should be Installed or Reinstalled."),
                         {}, QMessageBox::Warning);
        return;
    case OpenResult::NotFound:
        Dialogs::message(parent, u"The '" + address + u"' File or Path was Not Found.", {}, QMessageBox::Warning);
        return;
    case OpenResult::Failed:
        Dialogs::message(parent,
                         u"An error occurred attempting to open '" + address + u"' (ShellExecute code "
                             + QString::number(OpenerFailureCode) + u").",
                         {}, QMessageBox::Critical);
        return;
    }
}
