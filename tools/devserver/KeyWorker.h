#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Runs the password key derivations (PasswordHash) on threads of its own, so that the event loop
// goes on serving the players online while a log-in or a team password is checked. Jobs wait in
// one queue per source (a client's address); the sources take turns, so that one address sending
// many log-ins delays its own, not everyone's. The threads are the process's, shared by every
// worker (a test or the fuzz target makes many servers); each worker runs at most its own number
// of jobs at a time.
class KeyWorker : public QObject
{
    Q_OBJECT

public:
    using JobId = quint64;
    struct Job
    {
        QString source;
        // On this object's thread, just before the work would start; false skips the work.
        std::function<bool()> admit;
        // On a worker thread: must touch nothing but what the job owns.
        std::function<void()> work;
        // On this object's thread, from the event loop, never from inside submit(): whether the
        // work ran. Not called for a cancelled job.
        std::function<void(bool ran)> done;
    };

    // Threads the worker uses by default: one core is left to the event loop, and a few are enough.
    static int defaultThreads();

    explicit KeyWorker(int threads = defaultThreads(), QObject *parent = nullptr);
    // Waits for the derivations that are running; the waiting ones are dropped.
    ~KeyWorker() override;

    JobId submit(Job job);
    // The job's done is not called: a waiting job is dropped, a running one finishes unheard.
    void cancel(JobId id);

    qsizetype waiting() const { return m_sourceOf.size(); }
    qsizetype running() const { return m_running.size(); }

private:
    struct Waiting
    {
        JobId id;
        Job job;
    };

    // The jobs of this worker on the threads, which its destructor waits for.
    struct Outstanding
    {
        std::mutex mutex;
        std::condition_variable none;
        int count = 0;
    };

    void startNext();
    void finished(JobId id, bool ran);

    std::shared_ptr<Outstanding> m_outstanding = std::make_shared<Outstanding>();
    int m_threads;
    JobId m_nextId = 1;
    QHash<QString, std::deque<Waiting>> m_waiting; // by source, each in the order submitted
    std::deque<QString> m_turns;                   // the sources with waiting jobs, next first
    QHash<JobId, QString> m_sourceOf;              // the waiting jobs
    QHash<JobId, std::function<void(bool)>> m_running;  // null once cancelled
    QHash<JobId, std::function<void(bool)>> m_declined; // refused by their admit, done still to come
};
