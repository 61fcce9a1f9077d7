#pragma once

#include "devserver/KeyWorker.h"
#include "devserver/TokenBucket.h"

#include <QHash>
#include <QString>

#include <functional>

class AccountBook;
class ClientSession;

// Log-ins waiting for their password check. A new name's key is made, or a known name's password
// checked, on the key worker's threads, so that the players online are served meanwhile. Failed
// log-ins are budgeted per source address: a few in a row, then one every few seconds; an address
// that has used its budget is refused without a check until it has recovered.
class LogInQueue
{
public:
    static constexpr double FailureBurst = 10;
    static constexpr double FailuresPerSecond = 1.0 / 6;

    enum class Outcome { Created, Accepted, WrongPassword, TooManyFailures };
    // The name as first spelled when the log-in is accepted.
    using Done = std::function<void(Outcome outcome, const QString &spelling)>;

    LogInQueue(AccountBook &accounts, KeyWorker &worker);

    // Whether the address may try a log-in now.
    bool admits(const QString &address) const;
    // Checks the log-in of a connection, one at a time; name and password follow the rules. done
    // runs later, from the event loop, unless the check is cancelled first.
    void check(const ClientSession *session, const QString &address, const QString &name, const QString &password,
               const Done &done);
    void cancel(const ClientSession *session);
    qsizetype pending() const { return m_jobs.size(); }

private:
    void create(const ClientSession *session, const QString &address, const QString &name, const QString &password,
                const Done &done);
    void verify(const ClientSession *session, const QString &address, const QString &name, const QString &password,
                const Done &done);
    void failed(const QString &address);

    AccountBook &m_accounts;
    KeyWorker &m_worker;
    QHash<const ClientSession *, KeyWorker::JobId> m_jobs;
    QHash<QString, TokenBucket> m_failures; // by address; only those that have failed lately
};
