#include "login/WebLinks.h"

#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QUrl>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>
#else
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#endif

#include <memory>
#include <utility>

namespace {

void tell(const WebLinks::Outcome &outcome, const QString &address, QWidget *parent)
{
    using OpenResult = WebLinks::OpenResult;
    switch (outcome.result) {
    case OpenResult::Opened:
    case OpenResult::GaveUp:
        return;
    case OpenResult::NoHandler:
        Dialogs::message(parent,
                         QCoreApplication::translate("WebLinks", "No Association Found for HTTP Addresses. "
                                                                 "A Web Browser Should be Installed or Reinstalled."),
                         {}, QMessageBox::Warning);
        return;
    case OpenResult::NotFound:
        Dialogs::message(parent, QCoreApplication::translate("WebLinks", "The '%1' File or Path was Not Found.").arg(address),
                         {}, QMessageBox::Warning);
        return;
    case OpenResult::Failed: {
        // The opener's code is shown where there is one; Qt's opener tells none.
        const QString text = outcome.shellCode != 0
            ? QCoreApplication::translate("WebLinks", "An error occurred attempting to open '%1' (ShellExecute code %2).")
                  .arg(address, QString::number(outcome.shellCode))
            : QCoreApplication::translate("WebLinks", "An error occurred attempting to open '%1'.").arg(address);
        Dialogs::message(parent, text, {}, QMessageBox::Critical);
        return;
    }
    }
}

#ifndef Q_OS_WIN
// Not a URL with a scheme, or a local file that is not there: no opener is asked.
bool opensNothing(const QUrl &url)
{
    return !url.isValid() || url.scheme().isEmpty() || (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()));
}

// Where Qt's own opener goes through the desktop portal, and a program run from inside the
// sandbox would not reach the desktop's browser.
bool insideSandbox()
{
    return QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}

WebLinks::Outcome xdgOpenOutcome(QProcess::ExitStatus status, int code)
{
    using OpenResult = WebLinks::OpenResult;
    if (status != QProcess::NormalExit)
        return OpenResult::Failed;
    switch (code) {
    case 0:
        return OpenResult::Opened;
    case 2: // a file named on its command line does not exist
        return {OpenResult::NotFound, code};
    case 3: // a tool that it needs (a browser) could not be found
        return {OpenResult::NoHandler, code};
    default: // 1 a wrong command line, 4 the action failed
        return {OpenResult::Failed, code};
    }
}
#endif

} // namespace

WebLinks::WebLinks(Opener opener) : m_running(std::make_unique<QObject>())
{
    setOpener(std::move(opener));
}

WebLinks::~WebLinks() = default;

void WebLinks::setOpener(Opener opener)
{
    if (!opener) {
        m_opener = nullptr;
        return;
    }
    m_opener = [opener = std::move(opener)](const QString &address, const Reply &reply) { reply(opener(address)); };
}

void WebLinks::setLaterOpener(LaterOpener opener)
{
    m_opener = std::move(opener);
}

WebLinks::Outcome WebLinks::desktopOpen(const QString &address)
{
#ifdef Q_OS_WIN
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
    if (opensNothing(url))
        return OpenResult::NotFound;
    if (QDesktopServices::openUrl(url))
        return OpenResult::Opened;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return OpenResult::NoHandler;
    return OpenResult::Failed;
#endif
}

#ifndef Q_OS_WIN
void WebLinks::runXdgOpen(const QString &address, const Reply &reply) const
{
    const QUrl url(address, QUrl::StrictMode);
    const QString program = insideSandbox() ? QString() : QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty() || opensNothing(url)) {
        reply(desktopOpen(address));
        return;
    }
    // The address is one argument of its own, never read by a shell; being a URL with a scheme,
    // it cannot pass for an option.
    auto *process = new QProcess(m_running.get());
    process->setProgram(program);
    process->setArguments({QString::fromLatin1(url.toEncoded())});
    process->setStandardInputFile(QProcess::nullDevice());
    // No pipe to this program: a browser that xdg-open starts outlives it unharmed.
    process->setProcessChannelMode(QProcess::ForwardedChannels);

    // Answered at most once, and not after the answer time.
    auto pending = std::make_shared<Reply>(reply);
    QObject *context = m_running.get();
    auto answer = [pending, context](const Outcome &outcome) {
        if (!*pending)
            return;
        // On the event loop's next turn: a message box must not run inside the process's signal.
        QMetaObject::invokeMethod(
            context, [pending, outcome] {
                if (const Reply now = std::exchange(*pending, {}))
                    now(outcome);
            },
            Qt::QueuedConnection);
    };
    QObject::connect(process, &QProcess::finished, process, [process, answer](int code, QProcess::ExitStatus status) {
        answer(xdgOpenOutcome(status, code));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // the others end in finished()
        answer(OpenResult::Failed);
        process->deleteLater();
    });
    QTimer::singleShot(m_answerMs, process, [pending] { *pending = {}; });
    process->start();
}

bool WebLinks::openerRunning() const
{
    return !m_running->children().isEmpty();
}
#endif

void WebLinks::OpenAddress(const QString &address, QWidget *parent) const
{
    // A late answer is told only while its window is there to own the message: not once it has
    // been closed, nor during the exit.
    const QPointer<QWidget> owner(parent);
    const bool owned = parent != nullptr;
    const auto late = std::make_shared<bool>(false);
    const Reply reply = [address, owner, owned, late](const Outcome &outcome) {
        if (owned && (!owner || (*late && !owner->window()->isVisible())))
            return;
        tell(outcome, address, owner);
    };
    if (m_opener)
        m_opener(address, reply);
    else
#ifdef Q_OS_WIN
        reply(desktopOpen(address));
#else
        runXdgOpen(address, reply);
#endif
    *late = true;
}
