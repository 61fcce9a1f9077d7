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
        GaveUp,    // the opener gave up without a reason (ShellExecute's 0): nothing is told
    };

    // The result, with the shell's own result code where the opener has one: ShellExecute's on
    // Windows. Qt's opener, used elsewhere, tells no code (0).
    struct Outcome
    {
        Outcome(OpenResult result, int shellCode = 0) : result(result), shellCode(shellCode) {}
        OpenResult result;
        int shellCode;
    };

    using Opener = std::function<Outcome(const QString &address)>;

    // The opener defaults to desktopOpen; tests stand in openers that fail in each way.
    explicit WebLinks(Opener opener = {});

    void setOpener(Opener opener);

    // Hands address to the opener; a failure shows one message box owned by parent.
    void OpenAddress(const QString &address, QWidget *parent = nullptr) const;

    // On Windows, ShellExecute with the verb "open": above 32 is Opened, 31 NoHandler, 2 and 3
    // NotFound, 0 GaveUp, any other code Failed, each with the code.
    // Elsewhere QDesktopServices::openUrl, whose only answer is true or false:
    // - an address that is not a valid URL with a scheme, or a local file that does not exist,
    //   is NotFound, and the desktop is not asked;
    // - a refused http or https address is NoHandler: the desktop opener (xdg-open and the like)
    //   refuses a web address when it finds no browser to hand it to;
    // - a refused address of any other scheme is Failed.
    static Outcome desktopOpen(const QString &address);

private:
    Opener m_opener;
};
