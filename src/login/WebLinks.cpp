/*
 * Passes an address to a replaceable opener function and turns the outcome into one message box or
 * into silence. OpenAddress knows nothing of how the opener works, so it treats the desktop opener
 * and a substitute alike. The desktop opener is compiled in one of two forms, and only the Windows
 * form has a shell code to pass on.
 */
#include "login/WebLinks.h"

#include "ui/Dialogs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#endif

WebLinks::WebLinks(Opener opener)
{
    setOpener(std::move(opener));
}

void WebLinks::setOpener(Opener opener)
{
    // An empty opener becomes desktopOpen, so OpenAddress can call m_opener without testing it.
    m_opener = opener ? std::move(opener) : Opener(&WebLinks::desktopOpen);
}

WebLinks::Outcome WebLinks::desktopOpen(const QString &address)
{
#ifdef Q_OS_WIN
    // ShellExecuteW returns its code in the form of a handle, so it goes through INT_PTR to become
    // a number.
    const auto code = static_cast<int>(reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, L"open", reinterpret_cast<const wchar_t *>(address.utf16()), nullptr, nullptr, 0)));
    if (code > 32)
        return OpenResult::Opened;
    if (code == 0)
        return OpenResult::GaveUp;
    if (code == SE_ERR_NOASSOC)
        return {OpenResult::NoHandler, code};
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return {OpenResult::NotFound, code};
    return {OpenResult::Failed, code};
#else
    const QUrl url(address, QUrl::StrictMode);
    // A bare host name parses as a relative path without a scheme, so it ends here.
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
#endif
}

void WebLinks::OpenAddress(const QString &address, QWidget *parent) const
{
    const Outcome outcome = m_opener(address);
    switch (outcome.result) {
    case OpenResult::Opened:
    case OpenResult::GaveUp:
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
    case OpenResult::Failed: {
        // The shell's code is shown where there is one; Qt's opener tells none.
        QString text = u"An error occurred attempting to open '" + address + u'\'';
        // Code 5, for example, arrives as Failed and adds " (ShellExecute code 5)" before the
        // closing full stop.
        if (outcome.shellCode != 0)
            text += u" (ShellExecute code " + QString::number(outcome.shellCode) + u')';
        Dialogs::message(parent, text + u'.', {}, QMessageBox::Critical);
        return;
    }
    }
}
