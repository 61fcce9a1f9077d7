#pragma once

#include <QString>

#include <functional>

class QLockFile;
class QObject;

// A second start asks the running instance to bring its window forward, through a local socket
// named after the single-instance lock: a socket file beside it in the user's runtime folder, on
// Windows a pipe named after its path in the user's temporary folder. Only the user's own
// processes may open it, it understands one fixed request, and it reads no more than that
// request's bytes from anyone.
namespace ComeForward {

// The socket's name for the lock file.
QString serverName(const QLockFile &lock);

// The running instance's side, for the run that holds lock: listens while parent lives and calls
// asked (in parent's lifetime) for each request; deleting what it returns stops it. A socket
// left under the name by a run that ended without removing it is replaced. Null when the name
// cannot be had; the run goes on without it.
QObject *listen(const QLockFile &lock, QObject *parent, std::function<void()> asked);

// The second start's side: asks the instance that holds lock to come forward. On Windows that
// instance is first allowed to take the foreground, which a window of another process may not
// take otherwise. Waits at most timeoutMs; false when the request was not delivered.
bool ask(const QLockFile &lock, int timeoutMs = 2000);

// The request, as sent, and the limits on callers.
inline constexpr char Request[] = "come forward\n";
inline constexpr int MaxCallers = 4;
inline constexpr int CallerTimeoutMs = 3000;

} // namespace ComeForward
