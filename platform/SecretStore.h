#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QThreadPool;

namespace orvio {

// What a read of one secret found: the secret, no such item, or no answer at
// all (the store failed, timed out or holds a damaged file). A failed read
// says nothing about the item: callers must not treat it as missing.
struct SecretRead
{
    enum Status { Found, Missing, Failed };

    Status status = Missing;
    QByteArray data;

    static SecretRead found(const QByteArray &data) { return {Found, data}; }
    static SecretRead missing() { return {Missing, {}}; }
    static SecretRead failed() { return {Failed, {}}; }
    bool isFound() const { return status == Found; }
    bool operator==(const SecretRead &other) const = default;
};

// Generic-password items: a secret (bytes) filed under a service name and an
// account. The one place where the client keeps secrets (sign-in token,
// password hash): never in the user defaults, caches or logs. Implementations
// never log secret data.
//
// Every operation runs on the store's own worker thread, one at a time, in
// the order asked, so a write asked before a read is seen by it. The blocking
// forms wait for their turn without running an event loop on the calling
// thread (the application reads its secrets with them once, at launch, and
// tests use them); the asynchronous forms return at once and report on the
// main thread later. A slow Secret Service therefore never runs timers,
// replies or input inside a caller's step.
class SecretStore
{
public:
    using WriteCompletion = std::function<void(bool done)>;

    SecretStore();
    virtual ~SecretStore();
    SecretStore(const SecretStore &) = delete;
    SecretStore &operator=(const SecretStore &) = delete;

    // Blocking: waits for the jobs asked before, then does this one.
    SecretRead read(const QString &service, const QString &account);
    // Creates or replaces the item. False when it could not be stored.
    bool write(const QString &service, const QString &account, const QByteArray &data);
    // Deletes the item. True when it is gone afterwards (also when it never was).
    bool remove(const QString &service, const QString &account);

    // Asynchronous, in order with every other operation of this store.
    // `done` (may be empty) runs on the main thread, on a later turn of its
    // event loop.
    void writeAsync(const QString &service, const QString &account, const QByteArray &data,
                    WriteCompletion done = {});
    void removeAsync(const QString &service, const QString &account, WriteCompletion done = {});

    // Blocks until every operation asked so far has run (tests, shutdown).
    void waitForPendingJobs();

    // Reading ahead: asks for the item now, in order with the store's other
    // operations, and keeps the answer for the next read() of that item,
    // which then returns it (waiting only for what is left of it) instead of
    // asking again. A write or removal of the item asked meanwhile drops the
    // kept answer, so read() never returns an older state than it would
    // have. An answer is returned once; later reads ask the store.
    void readAhead(const QString &service, const QString &account);

    // The store of the process: the one installed by setShared(), else the
    // desktop's Secret Service when it answers (asked once), else a file
    // readable by the user alone in the application's data folder. While
    // another thread is choosing it, waits for that choice.
    static std::shared_ptr<SecretStore> shared();
    // Installs a store (tests); nullptr makes shared() choose again.
    static void setShared(std::shared_ptr<SecretStore> store);

    // Chooses the shared store and reads `items` (service, account) ahead in
    // it, all on other threads: the caller never waits for the Secret
    // Service. `ready` (may be empty) runs on the main thread, on a later
    // turn of its event loop, once the items have been read.
    static void readAheadShared(const QList<QPair<QString, QString>> &items, std::function<void()> ready);

protected:
    // The operations themselves, run on the worker thread one at a time.
    // Derived destructors call waitForPendingJobs() first, so no job meets a
    // half-destroyed store.
    virtual SecretRead readItem(const QString &service, const QString &account) = 0;
    virtual bool writeItem(const QString &service, const QString &account, const QByteArray &data) = 0;
    virtual bool removeItem(const QString &service, const QString &account) = 0;

private:
    struct Ahead;
    using Item = QPair<QString, QString>;

    // Runs `job` on the worker thread after the jobs asked before it.
    void enqueue(std::function<void()> job);
    void runAndWait(const std::function<void()> &job);
    // Takes the kept answer of a read ahead of `item` (nullptr: none).
    std::shared_ptr<Ahead> takeAhead(const Item &item);

    std::unique_ptr<QThreadPool> m_worker;
    QMutex m_aheadLock;
    QHash<Item, std::shared_ptr<Ahead>> m_ahead;
};

} // namespace orvio
