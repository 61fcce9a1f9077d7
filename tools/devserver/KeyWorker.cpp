/*
 * Takes jobs from submit into queues by source, and startNext moves them to a shared thread pool
 * while this worker has free places. A job's work runs on a pool thread; everything else,
 * including all the queues and maps, belongs to the worker's own thread and has no lock. Results
 * come back as queued calls to finished, which frees the place and reports to the caller. The
 * count in Outstanding is the one thing both sides change, under its mutex.
 */
#include "devserver/KeyWorker.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace {

QThreadPool &sharedThreads()
{
    static QThreadPool pool;
    // A static is initialised once even when several threads arrive together, so the pool gets its
    // size a single time.
    static const bool sized = [] {
        pool.setMaxThreadCount(KeyWorker::defaultThreads());
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

} // namespace

int KeyWorker::defaultThreads()
{
    // One core gives 1 - 1 = 0, raised to 1; eight give 7, cut to 4.
    return std::clamp(QThread::idealThreadCount() - 1, 1, 4);
}

KeyWorker::KeyWorker(int threads, QObject *parent) : QObject(parent), m_threads(std::max(threads, 1))
{
}

KeyWorker::~KeyWorker()
{
    m_waiting.clear();
    m_turns.clear();
    m_sourceOf.clear();
    m_declined.clear();
    m_running.clear();
    // What the running jobs post back is dropped with this object.
    std::unique_lock lock(m_outstanding->mutex);
    m_outstanding->none.wait(lock, [this] { return m_outstanding->count == 0; });
}

KeyWorker::JobId KeyWorker::submit(Job job)
{
    const JobId id = m_nextId++;
    std::deque<Waiting> &queue = m_waiting[job.source];
    // A source stands in m_turns exactly once while it has waiting jobs; a second entry would give
    // it extra turns.
    if (queue.empty())
        m_turns.push_back(job.source);
    m_sourceOf.insert(id, job.source);
    queue.push_back(Waiting{id, std::move(job)});
    // From the event loop: done is never called from inside submit().
    QMetaObject::invokeMethod(this, &KeyWorker::startNext, Qt::QueuedConnection);
    return id;
}

void KeyWorker::cancel(JobId id)
{
    // The entry stays with an empty done, so the cancelled job still counts towards m_threads
    // until its thread is free.
    if (const auto running = m_running.find(id); running != m_running.end()) {
        *running = {}; // its thread stays busy until the work ends
        return;
    }
    if (m_declined.remove(id))
        return;
    const auto source = m_sourceOf.constFind(id);
    if (source == m_sourceOf.cend())
        return;
    const auto queue = m_waiting.find(*source);
    std::erase_if(*queue, [id](const Waiting &w) { return w.id == id; });
    if (queue->empty()) {
        std::erase(m_turns, *source);
        m_waiting.erase(queue);
    }
    m_sourceOf.erase(source);
}

void KeyWorker::startNext()
{
    // With a1 and a2 waiting from one source and b1 from another, the order is a1, b1, a2.
    while (qsizetype(m_running.size()) < m_threads && !m_turns.empty()) {
        const QString source = m_turns.front();
        m_turns.pop_front();
        const auto queue = m_waiting.find(source);
        Waiting next = std::move(queue->front());
        queue->pop_front();
        if (queue->empty())
            m_waiting.erase(queue);
        else
            m_turns.push_back(source); // the other sources go first
        m_sourceOf.remove(next.id);

        // A declined job takes no thread, so the loop goes straight on to the next one.
        if (next.job.admit && !next.job.admit()) {
            m_declined.insert(next.id, std::move(next.job.done));
            QMetaObject::invokeMethod(this, [this, id = next.id] { finished(id, false); }, Qt::QueuedConnection);
            continue;
        }
        m_running.insert(next.id, std::move(next.job.done));
        {
            const std::lock_guard lock(m_outstanding->mutex);
            ++m_outstanding->count;
        }
        sharedThreads().start(QRunnable::create([this, outstanding = m_outstanding, id = next.id, work = std::move(next.job.work)] {
            work();
            QMetaObject::invokeMethod(this, [this, id] { finished(id, true); }, Qt::QueuedConnection);
            // The count drops after the result is posted: once the destructor sees zero, no thread
            // uses this object any more. The shared pointer keeps the mutex alive for the unlock.
            const std::lock_guard lock(outstanding->mutex);
            if (--outstanding->count == 0)
                outstanding->none.notify_all();
        }));
    }
}

void KeyWorker::finished(JobId id, bool ran)
{
    // A job cancelled in the meantime yields an empty function here, and nobody is called.
    const std::function<void(bool)> done = ran ? m_running.take(id) : m_declined.take(id);
    if (ran)
        startNext();
    if (done)
        done(ran);
}
