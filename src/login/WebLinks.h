#pragma once

#include <QString>

#include <functional>

class QWidget;

// Opens web pages in the user's browser through the desktop's default handler and tells the
// user when that fails.
class WebLinks
{
public:
    // How a request to the desktop opener ended.
    enum class OpenResult {
        Opened,    // the opener took the request
        NotFound,  // the address names nothing that can be opened
        NoHandler, // no program is registered for web addresses
        Failed,    // the opener refused for another reason
    };

    // Qt's opener reports no code of its own; the failure message of the Failed case shows this.
    static constexpr int OpenerFailureCode = 1;

    using Opener = std::function<OpenResult(const QString &address)>;

    // The opener defaults to desktopOpen; tests stand in openers that fail in each way.
    explicit WebLinks(Opener opener = {});

    void setOpener(Opener opener);

    // Hands address to the opener; a failure shows one message box owned by parent.
    void OpenAddress(const QString &address, QWidget *parent = nullptr) const;

    // QDesktopServices::openUrl, whose only answer is true or false, mapped onto the results:
    // - an address that is not a valid URL with a scheme, or a local file that does not exist,
    //   is NotFound, and the desktop is not asked;
    // - a refused http or https address is NoHandler: the desktop opener (the shell, xdg-open)
    //   refuses a web address when it finds no browser to hand it to;
    // - a refused address of any other scheme is Failed.
    static OpenResult desktopOpen(const QString &address);

private:
    Opener m_opener;
};
