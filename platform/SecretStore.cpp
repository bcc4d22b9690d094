#include "SecretStore.h"

#include "platform/FileSecretStore.h"
#include "platform/KeychainSecretStore.h"
#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThreadPool>

namespace orvio {

namespace {

QMutex &sharedMutex()
{
    static QMutex mutex;
    return mutex;
}

std::shared_ptr<SecretStore> &sharedStore()
{
    static std::shared_ptr<SecretStore> store;
    return store;
}

// The store whose job runs on this thread, so that a blocking call made from
// inside a job runs at once instead of waiting for itself.
thread_local const SecretStore *t_runningStore = nullptr;

} // namespace

SecretStore::SecretStore() : m_worker(std::make_unique<QThreadPool>())
{
    // One thread, kept for the store's life: jobs run one at a time, in the
    // order they were asked, and a Secret Service connection made on the
    // thread stays usable.
    m_worker->setMaxThreadCount(1);
    m_worker->setExpiryTimeout(-1);
}

SecretStore::~SecretStore()
{
    waitForPendingJobs();
}

void SecretStore::enqueue(std::function<void()> job)
{
    m_worker->start([this, job = std::move(job)] {
        t_runningStore = this;
        job();
        t_runningStore = nullptr;
    });
}

void SecretStore::runAndWait(const std::function<void()> &job)
{
    if (t_runningStore == this) {
        job();
        return;
    }
    // A semaphore, not a future: waiting on a future may run the job on this
    // thread, and the keychain's jobs must not run an event loop here.
    QSemaphore finished;
    enqueue([&job, &finished] {
        job();
        finished.release();
    });
    finished.acquire();
}

void SecretStore::waitForPendingJobs()
{
    if (t_runningStore != this)
        m_worker->waitForDone();
}

SecretRead SecretStore::read(const QString &service, const QString &account)
{
    SecretRead result;
    runAndWait([&] { result = readItem(service, account); });
    return result;
}

bool SecretStore::write(const QString &service, const QString &account, const QByteArray &data)
{
    bool done = false;
    runAndWait([&] { done = writeItem(service, account, data); });
    return done;
}

bool SecretStore::remove(const QString &service, const QString &account)
{
    bool done = false;
    runAndWait([&] { done = removeItem(service, account); });
    return done;
}

void SecretStore::writeAsync(const QString &service, const QString &account, const QByteArray &data,
                             WriteCompletion done)
{
    enqueue([this, service, account, data, done = std::move(done)] {
        const bool stored = writeItem(service, account, data);
        if (done)
            MainQueue::async([done, stored] { done(stored); });
    });
}

void SecretStore::removeAsync(const QString &service, const QString &account, WriteCompletion done)
{
    enqueue([this, service, account, done = std::move(done)] {
        const bool removed = removeItem(service, account);
        if (done)
            MainQueue::async([done, removed] { done(removed); });
    });
}

std::shared_ptr<SecretStore> SecretStore::shared()
{
    {
        QMutexLocker locker(&sharedMutex());
        if (sharedStore())
            return sharedStore();
    }
    // The probe waits for the Secret Service (on the store's worker), so it
    // runs without the lock.
    std::shared_ptr<SecretStore> chosen;
    auto keychain = std::make_shared<KeychainSecretStore>();
    if (keychain->isAvailable())
        chosen = keychain;
    else
        chosen = std::make_shared<FileSecretStore>();

    QMutexLocker locker(&sharedMutex());
    if (!sharedStore()) { // the first answer wins
        sharedStore() = chosen;
        // Writes still queued when the application ends are finished first.
        qAddPostRoutine([] {
            if (const std::shared_ptr<SecretStore> store = sharedStore())
                store->waitForPendingJobs();
        });
    }
    return sharedStore();
}

void SecretStore::setShared(std::shared_ptr<SecretStore> store)
{
    QMutexLocker locker(&sharedMutex());
    sharedStore() = std::move(store);
}

} // namespace orvio
