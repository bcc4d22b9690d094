#include "toolkit/WJTrustStore.h"

#include "platform/TlsTrust.h"
#include "platform/MainQueue.h"
#include "toolkit/WJCurl.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>

#include <future>
#include <memory>
#include <mutex>

namespace {

// What one read of the authorities made.
struct Authorities
{
    QString file;                // system + extra PEM; empty without extra ones
    X509_STORE *store = nullptr; // one reference, released with the state
    ~Authorities() { X509_STORE_free(store); }
};

struct State
{
    std::mutex lock;
    int version = -1; // of TlsTrust's extra authorities read last
    std::shared_future<std::shared_ptr<const Authorities>> read;
    std::unique_ptr<QTemporaryDir> folder; // made 0700; holds one file per version
};

State &state()
{
    static State instance;
    return instance;
}

// The system's bundle: the file libcurl was built to read (Debian's
// /etc/ssl/certs/ca-certificates.crt).
QString systemBundle()
{
    const curl_version_info_data *info = WJCurl::api().version_info(CURLVERSION_NOW);
    return QString::fromLocal8Bit(info && info->cainfo ? info->cainfo : "/etc/ssl/certs/ca-certificates.crt");
}

// The system's folder of the same authorities, one file per certificate under
// the hash of its subject (libcurl's CApath, Debian's /etc/ssl/certs), when
// it holds such names; empty otherwise.
QString systemHashedFolder()
{
    const curl_version_info_data *info = WJCurl::api().version_info(CURLVERSION_NOW);
    const QString folder = QString::fromLocal8Bit(info && info->capath ? info->capath : "/etc/ssl/certs");
    const QStringList hashed = QDir(folder).entryList({QStringLiteral("????????.0")}, QDir::Files);
    return hashed.isEmpty() ? QString() : folder;
}

// Adds every certificate of `pem` to `store`; false when one could not be read.
bool addCertificates(X509_STORE *store, const QByteArray &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio)
        return false;
    bool added = true;
    while (X509 *certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        added = X509_STORE_add_cert(store, certificate) == 1 && added;
        X509_free(certificate);
    }
    ERR_clear_error(); // the end of the text reads as "no start line"
    BIO_free(bio);
    return added;
}

std::shared_ptr<const Authorities> readAuthorities(const QByteArray &extra, int version, const QString &folder)
{
    auto authorities = std::make_shared<Authorities>();
    const QString bundle = systemBundle();
    if (!extra.isEmpty()) {
        // The player's engine reads one file: the system's and the extra
        // authorities, joined as text (nothing is parsed for it).
        QByteArray pem;
        QFile system(bundle);
        if (system.open(QIODevice::ReadOnly))
            pem = system.readAll() + '\n';
        pem += extra;
        // A new name per version: a reader of an older file keeps it whole.
        QFile file(folder + QStringLiteral("/ca-%1.pem").arg(version));
        if (!folder.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(pem) == pem.size()) {
            file.close();
            authorities->file = file.fileName();
        }
    }
    // The system's authorities are looked up in their hashed folder when a
    // handshake needs an issuer: parsing the whole bundle (some 140
    // certificates) took 30-50 ms, and the first handshake waited for it.
    // Without such a folder the bundle is read whole, as before.
    X509_STORE *store = X509_STORE_new();
    const QString hashedFolder = systemHashedFolder();
    const bool system = store &&
        (hashedFolder.isEmpty()
             ? X509_STORE_load_file(store, QFile::encodeName(bundle).constData()) == 1
             : X509_STORE_load_path(store, QFile::encodeName(hashedFolder).constData()) == 1);
    if (system && addCertificates(store, extra)) {
        // As libcurl sets up its own store: a certificate of the store is an
        // anchor even when it is not self-signed, and the store is searched first.
        X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_TRUSTED_FIRST);
        authorities->store = store;
    } else {
        X509_STORE_free(store);
        qWarning().noquote() << "Cannot read the certificate authorities of"
                             << (hashedFolder.isEmpty() ? bundle : hashedFolder);
    }
    return authorities;
}

std::shared_ptr<const Authorities> current()
{
    WJTrustStore::prepare();
    std::shared_future<std::shared_ptr<const Authorities>> read;
    {
        std::lock_guard<std::mutex> locker(state().lock);
        read = state().read;
    }
    return read.get();
}

} // namespace

void WJTrustStore::prepare()
{
    State &s = state();
    const int version = orvio::TlsTrust::version();
    std::lock_guard<std::mutex> locker(s.lock);
    if (s.version == version && s.read.valid())
        return;
    s.version = version;
    const QByteArray extra = orvio::TlsTrust::extraCaCertificatesPem();
    if (!extra.isEmpty() && !s.folder)
        s.folder = std::make_unique<QTemporaryDir>();
    const QString folder = s.folder && s.folder->isValid() ? s.folder->path() : QString();
    auto promise = std::make_shared<std::promise<std::shared_ptr<const Authorities>>>();
    s.read = promise->get_future().share();
    orvio::MainQueue::startOnPool(QThreadPool::globalInstance(), [promise, extra, version, folder] {
        promise->set_value(readAuthorities(extra, version, folder));
    });
}

QString WJTrustStore::caFile()
{
    return current()->file;
}

x509_store_st *WJTrustStore::acquireStore()
{
    const std::shared_ptr<const Authorities> authorities = current();
    if (!authorities->store || X509_STORE_up_ref(authorities->store) != 1)
        return nullptr;
    return authorities->store;
}
