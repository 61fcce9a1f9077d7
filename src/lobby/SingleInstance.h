#pragma once

#include <QString>

#include <memory>
#include <thread>

class QLockFile;

// One client per user: a lock file in the user's runtime folder.
namespace SingleInstance {

enum class Outcome {
    Locked,      // this run holds the lock
    AnotherRuns, // a running instance holds it
    Unguarded,   // the lock cannot be had for another reason; the run goes on without it
};

// The lock file: "Brisklore.lock" in the user's runtime folder (or the temporary folder where
// there is none). A lock that names a holder that no longer exists counts as stale at once.
std::unique_ptr<QLockFile> lockFile();

// Takes the lock. A lock left by a run that no longer exists is taken over; only a lock that
// names a running holder means that another instance runs. Any other failure (a folder that
// cannot be written, a lock file that cannot be read, an I/O error) must not keep the client
// from starting.
Outcome take(QLockFile &lock);

// take() on lockFile(), run on a thread of its own from the moment the claim is made, for a
// program that has other work to do before it needs the outcome: taking the lock writes the lock
// file through to the disk. It needs no application object. Where no thread can be started, the
// lock is taken at once.
class Claim
{
public:
    Claim();
    ~Claim();

    Claim(const Claim &) = delete;
    Claim &operator=(const Claim &) = delete;

    // Waits for the outcome, once; the lock (held when the outcome is Locked) passes to lock.
    Outcome wait(std::unique_ptr<QLockFile> &lock);

private:
    std::unique_ptr<QLockFile> m_lock;
    Outcome m_outcome = Outcome::Unguarded;
    std::thread m_thread;
};

} // namespace SingleInstance
