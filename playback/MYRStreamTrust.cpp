#include "playback/MYRStreamTrust.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <memory>

QString MYRStreamTrust::caFile()
{
    static QMutex mutex;
    static std::unique_ptr<QTemporaryDir> folder;
    static QString path;
    static qsizetype written = -1;
    QMutexLocker locker(&mutex);
    // Rewritten only when the client trusts more authorities than last time.
    const QList<QSslCertificate> extra = QSslConfiguration::defaultConfiguration().caCertificates();
    if (extra.isEmpty())
        return QString();
    if (folder && written == extra.size())
        return path;
    if (!folder)
        folder = std::make_unique<QTemporaryDir>(); // made 0700
    if (!folder->isValid())
        return QString();
    written = extra.size();
    path.clear();
    QByteArray pem;
    QSet<QByteArray> seen;
    QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    authorities += extra;
    for (const QSslCertificate &authority : std::as_const(authorities)) {
        const QByteArray one = authority.toPem();
        if (!seen.contains(one)) {
            seen.insert(one);
            pem += one;
        }
    }
    QFile file(folder->filePath(QStringLiteral("authorities.pem")));
    if (pem.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(pem) != pem.size())
        return QString();
    path = file.fileName();
    return path;
}
