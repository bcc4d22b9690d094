#include "SecretStore.h"

#include "platform/FileSecretStore.h"
#include "platform/KeychainSecretStore.h"
#include "platform/MainQueue.h"
#include "platform/TsanAnnotations.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThreadPool>
#include <QWaitCondition>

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

// Whether a thread is choosing the shared store (probing the Secret
// Service), and the condition that thread signals when it has chosen.
bool &sharedChoosing()
{
    static bool choosing = false;
    return choosing;
}

QWaitCondition &sharedChosen()
{
    static QWaitCondition chosen;
    return chosen;
}

// The store whose job runs on this thread, so that a blocking call made from
// inside a job runs at once instead of waiting for itself.
thread_local const SecretStore *t_runningStore = nullptr;

} // namespace

// The answer of a read ahead, available once `answered` is released.
struct SecretStore::Ahead
{
    QSemaphore answered;
    SecretRead result;
};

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
    MainQueue::startOnPool(m_worker.get(), [this, job = std::move(job)] {
        t_runningStore = this;
        job();
        t_runningStore = nullptr;
        tsanRelease(this); // for waitForPendingJobs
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
        tsanRelease(&finished);
        finished.release();
    });
    finished.acquire();
    tsanAcquire(&finished);
}

void SecretStore::waitForPendingJobs()
{
    if (t_runningStore != this) {
        m_worker->waitForDone();
        tsanAcquire(this);
    }
}

void SecretStore::readAhead(const QString &service, const QString &account)
{
    auto ahead = std::make_shared<Ahead>();
    {
        QMutexLocker locker(&m_aheadLock);
        m_ahead.insert(Item(service, account), ahead);
    }
    enqueue([this, service, account, ahead] {
        ahead->result = readItem(service, account);
        tsanRelease(&ahead->answered);
        ahead->answered.release();
    });
}

std::shared_ptr<SecretStore::Ahead> SecretStore::takeAhead(const Item &item)
{
    QMutexLocker locker(&m_aheadLock);
    return m_ahead.isEmpty() ? nullptr : m_ahead.take(item);
}

SecretRead SecretStore::read(const QString &service, const QString &account)
{
    // A job of this store reading its own item runs the read itself: the read
    // ahead waits behind it in the queue.
    if (const std::shared_ptr<Ahead> ahead = takeAhead(Item(service, account)); ahead && t_runningStore != this) {
        ahead->answered.acquire();
        tsanAcquire(&ahead->answered);
        return ahead->result;
    }
    SecretRead result;
    runAndWait([&] { result = readItem(service, account); });
    return result;
}

bool SecretStore::write(const QString &service, const QString &account, const QByteArray &data)
{
    takeAhead(Item(service, account)); // the answer read ahead is older than this write
    bool done = false;
    runAndWait([&] { done = writeItem(service, account, data); });
    return done;
}

bool SecretStore::remove(const QString &service, const QString &account)
{
    takeAhead(Item(service, account));
    bool done = false;
    runAndWait([&] { done = removeItem(service, account); });
    return done;
}

void SecretStore::writeAsync(const QString &service, const QString &account, const QByteArray &data,
                             WriteCompletion done)
{
    takeAhead(Item(service, account));
    enqueue([this, service, account, data, done = std::move(done)] {
        const bool stored = writeItem(service, account, data);
        if (done)
            MainQueue::async([done, stored] { done(stored); });
    });
}

void SecretStore::removeAsync(const QString &service, const QString &account, WriteCompletion done)
{
    takeAhead(Item(service, account));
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
        // One thread probes; the others wait for its choice rather than
        // probing again (and making a second store).
        while (!sharedStore() && sharedChoosing())
            sharedChosen().wait(&sharedMutex());
        if (sharedStore())
            return sharedStore();
        sharedChoosing() = true;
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
    sharedChoosing() = false;
    if (!sharedStore()) { // a store installed meanwhile wins
        sharedStore() = chosen;
        // Writes still queued when the application ends are finished first.
        qAddPostRoutine([] {
            if (const std::shared_ptr<SecretStore> store = sharedStore())
                store->waitForPendingJobs();
        });
    }
    sharedChosen().wakeAll();
    return sharedStore();
}

void SecretStore::setShared(std::shared_ptr<SecretStore> store)
{
    QMutexLocker locker(&sharedMutex());
    sharedStore() = std::move(store);
    sharedChosen().wakeAll();
}

void SecretStore::readAheadShared(const QList<QPair<QString, QString>> &items, std::function<void()> ready)
{
    MainQueue::startOnPool(QThreadPool::globalInstance(), [items, ready = std::move(ready)] {
        const std::shared_ptr<SecretStore> store = shared();
        for (const Item &item : items)
            store->readAhead(item.first, item.second);
        // Queued behind the reads: runs once they have answered.
        store->enqueue([ready] {
            if (ready)
                MainQueue::async(ready);
        });
    });
}

} // namespace orvio
