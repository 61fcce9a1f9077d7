#pragma once

class QLockFile;

// One client per user: a lock file in the user's runtime folder.
namespace SingleInstance {

enum class Outcome {
    Locked,      // this run holds the lock
    AnotherRuns, // a running instance holds it
    Unguarded,   // the lock cannot be had for another reason; the run goes on without it
};

// Takes the lock. A lock left by a run that no longer exists is taken over; only a lock that
// names a running holder means that another instance runs. Any other failure (a folder that
// cannot be written, a lock file that cannot be read, an I/O error) must not keep the client
// from starting.
Outcome take(QLockFile &lock);

} // namespace SingleInstance
