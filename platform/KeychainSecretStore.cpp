#include "KeychainSecretStore.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>

#include <qt6keychain/keychain.h>

namespace orvio {

namespace {

// A Secret Service that takes longer than this is treated as not answering.
constexpr int kJobTimeoutMs = 20000;

const QString kProbeService = QStringLiteral("tv.orvio.client.probe");
const QString kProbeAccount = QStringLiteral("probe");

// The thread on which every QtKeychain job of the process runs, with an event
// loop of its own. One for the process, living until the application object
// goes: the Secret Service library keeps its connection for the process, tied
// to the thread that first used it. Nothing once the application object has
// gone.
QObject *keychainThreadContext()
{
    static QMutex mutex;
    static QThread *thread = nullptr;
    static QObject *context = nullptr;
    static bool ended = false;
    QMutexLocker locker(&mutex);
    if (!context && !ended) {
        thread = new QThread;
        thread->setObjectName(QStringLiteral("keychain"));
        context = new QObject;
        context->moveToThread(thread);
        thread->start();
        qAddPostRoutine([] {
            QMutexLocker locker(&mutex);
            ended = true;
            thread->quit();
            thread->wait();
            delete std::exchange(context, nullptr);
            delete std::exchange(thread, nullptr);
        });
    }
    return context;
}

} // namespace

KeychainSecretStore::KeychainSecretStore() = default;

KeychainSecretStore::~KeychainSecretStore()
{
    waitForPendingJobs();
}

bool KeychainSecretStore::isNoBackendError(int code, const QString &message)
{
    if (code == QKeychain::NoBackendAvailable || code == QKeychain::NotImplemented)
        return true;
    if (code != QKeychain::OtherError)
        return false;
    // QtKeychain reports a missing or unreachable bus or keyring daemon as
    // OtherError with the D-Bus or libsecret text.
    static const char *const markers[] = {"autolaunch", "d-bus", "dbus",
                                          "org.freedesktop.secrets", "secret service"};
    for (const char *marker : markers) {
        if (message.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

KeychainSecretStore::Outcome KeychainSecretStore::run(Kind kind, const QString &service,
                                                      const QString &account,
                                                      const QByteArray &data)
{
    // Called on the store's worker thread (SecretStore), one job at a time.
    // The QtKeychain job runs on the keychain thread, whose own event loop
    // carries its D-Bus traffic; this thread waits for the answer or the
    // time-out. No event loop is ever nested.
    struct Pending
    {
        QSemaphore answered;
        bool settled = false; // read and written on the keychain thread only
        Outcome outcome;
    };
    const auto pending = std::make_shared<Pending>();
    QObject *const context = keychainThreadContext();
    if (!context) {
        Outcome ended;
        ended.error = QKeychain::OtherError;
        ended.message = QStringLiteral("The application has ended");
        return ended;
    }
    QMetaObject::invokeMethod(context, [pending, kind, service, account, data, context] {
        QKeychain::Job *job = nullptr;
        switch (kind) {
        case Kind::Read: job = new QKeychain::ReadPasswordJob(service); break;
        case Kind::Write: {
            auto *write = new QKeychain::WritePasswordJob(service);
            write->setBinaryData(data);
            job = write;
            break;
        }
        case Kind::Delete: job = new QKeychain::DeletePasswordJob(service); break;
        }
        job->setKey(account);
        job->setAutoDelete(true);
        job->setInsecureFallback(false); // never a plain-text QSettings copy

        auto *guard = new QTimer(context);
        guard->setSingleShot(true);
        QObject::connect(job, &QKeychain::Job::finished, context, [pending, guard](QKeychain::Job *done) {
            guard->deleteLater();
            if (std::exchange(pending->settled, true))
                return;
            pending->outcome.error = done->error();
            pending->outcome.message = done->errorString();
            if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
                pending->outcome.data = read->binaryData();
            pending->answered.release();
        });
        QObject::connect(guard, &QTimer::timeout, context, [pending, guard] {
            // The job goes on and deletes itself when it ends.
            guard->deleteLater();
            if (std::exchange(pending->settled, true))
                return;
            pending->outcome.error = QKeychain::OtherError;
            pending->outcome.message = QStringLiteral("The Secret Service did not answer (D-Bus time-out)");
            pending->answered.release();
        });
        guard->start(kJobTimeoutMs);
        job->start();
    });
    // The guard answers on the keychain thread; the margin only matters when
    // that thread has stopped (the application is ending).
    Outcome outcome;
    if (pending->answered.tryAcquire(1, kJobTimeoutMs + 5000)) {
        outcome = pending->outcome;
    } else {
        outcome.error = QKeychain::OtherError;
        outcome.message = QStringLiteral("The Secret Service did not answer (D-Bus time-out)");
    }
    if (isNoBackendError(outcome.error, outcome.message)) {
        QMutexLocker locker(&m_mutex);
        m_available = false;
    }
    return outcome;
}

bool KeychainSecretStore::isAvailable()
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_available)
            return *m_available;
    }
    const bool answered = read(kProbeService, kProbeAccount).status != SecretRead::Failed;
    QMutexLocker locker(&m_mutex);
    m_available = answered;
    return answered;
}

SecretRead KeychainSecretStore::readItem(const QString &service, const QString &account)
{
    const Outcome outcome = run(Kind::Read, service, account);
    if (outcome.error == QKeychain::NoError)
        return SecretRead::found(outcome.data);
    if (outcome.error == QKeychain::EntryNotFound)
        return SecretRead::missing();
    if (service == kProbeService)
        qWarning("KeychainSecretStore: no Secret Service (%s)", qPrintable(outcome.message));
    else
        qWarning("KeychainSecretStore: reading an item failed (%s)", qPrintable(outcome.message));
    return SecretRead::failed();
}

bool KeychainSecretStore::writeItem(const QString &service, const QString &account,
                                const QByteArray &data)
{
    const Outcome outcome = run(Kind::Write, service, account, data);
    if (outcome.error != QKeychain::NoError)
        qWarning("KeychainSecretStore: storing an item failed (%s)", qPrintable(outcome.message));
    return outcome.error == QKeychain::NoError;
}

bool KeychainSecretStore::removeItem(const QString &service, const QString &account)
{
    const Outcome outcome = run(Kind::Delete, service, account);
    if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)
        return true;
    qWarning("KeychainSecretStore: deleting an item failed (%s)", qPrintable(outcome.message));
    return false;
}

} // namespace orvio
