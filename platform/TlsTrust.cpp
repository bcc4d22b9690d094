#include "TlsTrust.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace orvio {

namespace {

QMutex &trustLock()
{
    static QMutex lock;
    return lock;
}

QByteArray &extraPem()
{
    static QByteArray pem;
    return pem;
}

int &extraVersion()
{
    static int version = 0;
    return version;
}

} // namespace

bool TlsTrust::addCaCertificatesFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Cannot read CA file" << path;
        return false;
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty()) {
        qWarning().noquote() << "No certificate in CA file" << path;
        return false;
    }
    QMutexLocker locker(&trustLock());
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    // Only the parsed certificates travel on, not whatever else the file held.
    for (const QSslCertificate &certificate : certificates) {
        const QByteArray pem = certificate.toPem();
        if (!extraPem().contains(pem)) {
            extraPem() += pem;
            ++extraVersion();
        }
    }
    return true;
}

QByteArray TlsTrust::extraCaCertificatesPem()
{
    QMutexLocker locker(&trustLock());
    return extraPem();
}

int TlsTrust::version()
{
    QMutexLocker locker(&trustLock());
    return extraVersion();
}

} // namespace orvio
