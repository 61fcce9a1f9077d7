#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;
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

    // The result, with the opener's own result code where it has one: ShellExecute's on
    // Windows, xdg-open's exit code elsewhere. Qt's opener tells no code (0).
    struct Outcome
    {
        Outcome(OpenResult opened, int code = 0) : result(opened), shellCode(code) {}
        OpenResult result;
        int shellCode;
    };

    // An opener that answers at once.
    using Opener = std::function<Outcome(const QString &address)>;
    // Takes the outcome of a request; called once, at once or when the opener has ended.
    using Reply = std::function<void(const Outcome &outcome)>;
    // An opener that may answer later, through reply, so that the window is never held while it
    // runs.
    using LaterOpener = std::function<void(const QString &address, const Reply &reply)>;

    // Without an opener, the desktop's: desktopOpen on Windows, runXdgOpen elsewhere. Tests stand
    // in openers that fail in each way.
    explicit WebLinks(Opener opener = {});
    ~WebLinks();

    WebLinks(const WebLinks &) = delete;
    WebLinks &operator=(const WebLinks &) = delete;

    void setOpener(Opener opener);
    void setLaterOpener(LaterOpener opener);

    // Hands address to the opener; a failure shows one message box owned by parent, when the
    // opener answers. A parent that has gone by then is told nothing.
    void OpenAddress(const QString &address, QWidget *parent = nullptr) const;

    // On Windows, ShellExecute with the verb "open": above 32 is Opened, 31 NoHandler, 2 and 3
    // NotFound, 0 GaveUp, any other code Failed, each with the code.
    // Elsewhere QDesktopServices::openUrl, whose only answer is true or false (runXdgOpen uses it
    // inside a sandbox, where it goes through the desktop portal, and where xdg-open is missing):
    // - an address that is not a valid URL with a scheme, or a local file that does not exist,
    //   is NotFound, and the desktop is not asked;
    // - a refused http or https address is NoHandler: the desktop opener (xdg-open and the like)
    //   refuses a web address when it finds no browser to hand it to;
    // - a refused address of any other scheme is Failed.
    static Outcome desktopOpen(const QString &address);

#ifndef Q_OS_WIN
    // The desktop's opener outside Windows: xdg-open, started without waiting for it. Its exit
    // code is the answer: 0 Opened, 2 NotFound (the address names no file), 3 NoHandler (no
    // program to open it with), any other code Failed with the code, a crash Failed without one.
    // An xdg-open still running after OpenerAnswerMs has handed the address to a program that it
    // waits for (it does so with a browser that it started itself): the request counts as taken
    // and nothing more is told. Addresses that desktopOpen finds unopenable are NotFound, and no
    // program is started. Inside a Flatpak or Snap sandbox, and where no xdg-open is installed,
    // desktopOpen answers instead.
    void runXdgOpen(const QString &address, const Reply &reply) const;
    static constexpr int OpenerAnswerMs = 10000;
    // Tests shorten the time an xdg-open has to answer.
    void setOpenerAnswerMs(int ms) { m_answerMs = ms; }
    // Whether an xdg-open started here is still running (or its answer still on its way).
    bool openerRunning() const;
#endif

private:
    LaterOpener m_opener;
    // Parent of the openers under way: they end with this object.
    std::unique_ptr<QObject> m_running;
#ifndef Q_OS_WIN
    int m_answerMs = OpenerAnswerMs;
#endif
};
