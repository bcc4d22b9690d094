#include "KeychainSecretStore.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace orvio {

namespace {

// A Secret Service that takes longer than this is treated as not answering.
constexpr int kJobTimeoutMs = 20000;

const QString kProbeService = QStringLiteral("tv.orvio.client.probe");
const QString kProbeAccount = QStringLiteral("probe");

} // namespace

KeychainSecretStore::KeychainSecretStore() = default;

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
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never a plain-text QSettings copy

    Outcome outcome;
    bool finished = false;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *done) {
        finished = true;
        outcome.error = done->error();
        outcome.message = done->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            outcome.data = read->binaryData();
        loop.quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(kJobTimeoutMs);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (finished) {
        delete job;
    } else {
        // Still running: it deletes itself once it ends.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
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
    const Outcome probe = run(Kind::Read, kProbeService, kProbeAccount);
    const bool answered = probe.error == QKeychain::NoError
        || probe.error == QKeychain::EntryNotFound;
    if (!answered)
        qWarning("KeychainSecretStore: no Secret Service (%s)", qPrintable(probe.message));
    QMutexLocker locker(&m_mutex);
    m_available = answered;
    return answered;
}

std::optional<QByteArray> KeychainSecretStore::read(const QString &service,
                                                    const QString &account)
{
    const Outcome outcome = run(Kind::Read, service, account);
    if (outcome.error == QKeychain::NoError)
        return outcome.data;
    if (outcome.error != QKeychain::EntryNotFound)
        qWarning("KeychainSecretStore: reading an item failed (%s)", qPrintable(outcome.message));
    return std::nullopt;
}

bool KeychainSecretStore::write(const QString &service, const QString &account,
                                const QByteArray &data)
{
    const Outcome outcome = run(Kind::Write, service, account, data);
    if (outcome.error != QKeychain::NoError)
        qWarning("KeychainSecretStore: storing an item failed (%s)", qPrintable(outcome.message));
    return outcome.error == QKeychain::NoError;
}

bool KeychainSecretStore::remove(const QString &service, const QString &account)
{
    const Outcome outcome = run(Kind::Delete, service, account);
    if (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound)
        return true;
    qWarning("KeychainSecretStore: deleting an item failed (%s)", qPrintable(outcome.message));
    return false;
}

} // namespace orvio
