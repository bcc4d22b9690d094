#include "TlsTrust.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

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

// Each certificate of `text` that OpenSSL reads, written again as PEM.
QList<QByteArray> pemCertificates(const QByteArray &text)
{
    QList<QByteArray> certificates;
    BIO *input = BIO_new_mem_buf(text.constData(), int(text.size()));
    if (!input)
        return certificates;
    while (X509 *certificate = PEM_read_bio_X509(input, nullptr, nullptr, nullptr)) {
        BIO *output = BIO_new(BIO_s_mem());
        char *data = nullptr;
        if (output && PEM_write_bio_X509(output, certificate) == 1) {
            const long size = BIO_get_mem_data(output, &data);
            certificates.append(QByteArray(data, int(size)));
        }
        BIO_free(output);
        X509_free(certificate);
    }
    ERR_clear_error(); // the end of the text reads as "no start line"
    BIO_free(input);
    return certificates;
}

} // namespace

bool TlsTrust::addCaCertificatesFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Cannot read CA file" << path;
        return false;
    }
    // Parsed with OpenSSL itself: Qt's TLS backend (a plugin that resolves
    // OpenSSL's symbols as it loads) is loaded only if a Qt socket needs it.
    const QList<QByteArray> certificates = pemCertificates(file.readAll());
    if (certificates.isEmpty()) {
        qWarning().noquote() << "No certificate in CA file" << path;
        return false;
    }
    QMutexLocker locker(&trustLock());
    // Only the parsed certificates travel on, not whatever else the file held.
    for (const QByteArray &pem : certificates) {
        if (!extraPem().contains(pem)) {
            extraPem() += pem;
            ++extraVersion();
        }
    }
    return true;
}

void TlsTrust::applyToQtDefaultConfiguration()
{
    QMutexLocker locker(&trustLock());
    static QByteArray applied;
    if (applied == extraPem())
        return;
    // The certificates added since the last time: the text grows at its end only.
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromData(extraPem().mid(applied.size()), QSsl::Pem);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    applied = extraPem();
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
