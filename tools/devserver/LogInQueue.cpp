/*
 * Turns a log-in into a key derivation job and the job's result into an outcome for the caller. A
 * known name goes to verify() and an unknown one to create(), which falls back to verify() when
 * another connection took the name first. Both keep the job's id by session, so that cancel() can
 * find it. Wrong passwords spend from the address's budget, which admits() reads.
 */
#include "devserver/LogInQueue.h"

#include "devserver/AccountBook.h"

#include <memory>

namespace {
// Addresses whose budget has come back in full are forgotten once there are this many.
constexpr qsizetype FailureRecordsKept = 4096;
} // namespace

LogInQueue::LogInQueue(AccountBook &accounts, KeyWorker &worker) : m_accounts(accounts), m_worker(worker)
{
}

bool LogInQueue::admits(const QString &address) const
{
    // An address without a record has its whole budget.
    const auto it = m_failures.constFind(address);
    return it == m_failures.cend() || it->hasToken();
}

void LogInQueue::check(const ClientSession *session, const QString &address, const QString &name,
                       const QString &password, const Done &done)
{
    // m_jobs holds one id per session; without this, a second check would overwrite the first id
    // and leave that job beyond cancelling.
    cancel(session);
    if (m_accounts.contains(name))
        verify(session, address, name, password, done);
    else
        create(session, address, name, password, done);
}

void LogInQueue::cancel(const ClientSession *session)
{
    if (const auto it = m_jobs.constFind(session); it != m_jobs.cend()) {
        m_worker.cancel(*it);
        m_jobs.erase(it);
    }
}

void LogInQueue::create(const ClientSession *session, const QString &address, const QString &name,
                        const QString &password, const Done &done)
{
    auto key = std::make_shared<PasswordHash>();
    const int iterations = m_accounts.passwordIterations();
    // Storing the id after submit() is in time, because done never runs inside submit(). The empty
    // admit means that the failure budget does not stop a new name.
    m_jobs.insert(session, m_worker.submit({
        address,
        {},
        [key, password, iterations] { *key = PasswordHash::make(password, iterations); },
        [=, this](bool) {
            m_jobs.remove(session);
            if (m_accounts.add(name, *key)) {
                done(Outcome::Created, name);
                return;
            }
            // Another connection created the name while this key was made: it is a log-in now.
            verify(session, address, name, password, done);
        },
    }));
}

void LogInQueue::verify(const ClientSession *session, const QString &address, const QString &name,
                        const QString &password, const Done &done)
{
    // A copy, so that the worker thread does not touch the account book. The name must already
    // have an account.
    const PasswordHash hash = m_accounts.find(name)->password;
    auto matches = std::make_shared<bool>(false);
    m_jobs.insert(session, m_worker.submit({
        address,
        // Checked again when the work would start: the failures of the log-ins before it count.
        [this, address] { return admits(address); },
        [hash, password, matches] { *matches = hash.matches(password); },
        [=, this](bool ran) {
            m_jobs.remove(session);
            if (!ran) {
                done(Outcome::TooManyFailures, {});
            } else if (*matches) {
                done(Outcome::Accepted, m_accounts.find(name)->spelling);
            } else {
                failed(address);
                done(Outcome::WrongPassword, {});
            }
        },
    }));
}

void LogInQueue::failed(const QString &address)
{
    auto it = m_failures.find(address);
    if (it == m_failures.end()) {
        // Addresses still recovering stay, so the table can grow past this size.
        if (m_failures.size() >= FailureRecordsKept)
            m_failures.removeIf([](const std::pair<const QString &, TokenBucket &> &entry) { return entry.second.isFull(); });
        it = m_failures.emplace(address, FailureBurst, FailuresPerSecond);
    }
    // Ten quick failures empty a new budget of 10; at 1/6 a second, the next try is possible about
    // 6 seconds later.
    it->spend();
}
