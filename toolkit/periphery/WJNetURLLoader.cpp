#include "toolkit/periphery/WJNetURLLoader.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

constexpr int kDefaultTimeoutMs = 60000;
int g_timeoutMs = kDefaultTimeoutMs;

QNetworkAccessManager *manager()
{
    static QPointer<QNetworkAccessManager> shared;
    if (!shared)
        shared = new QNetworkAccessManager(QCoreApplication::instance());
    return shared;
}

bool isSendable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

} // namespace

WJNetURLLoader::~WJNetURLLoader()
{
    m_delegate.reset();
    releaseConnection();
    m_receiveData.clear();
}

void WJNetURLLoader::setTransferTimeout(int milliseconds)
{
    g_timeoutMs = milliseconds > 0 ? milliseconds : kDefaultTimeoutMs;
}

std::shared_ptr<WJNetURLLoader> WJNetURLLoader::loadDataFromURL(const QNetworkRequest &request,
                                                                std::shared_ptr<WJNetURLLoaderDelegate> delegate)
{
    auto loader = std::make_shared<WJNetURLLoader>();
    loader->loadData(request, std::move(delegate));
    return loader;
}

void WJNetURLLoader::loadData(const QNetworkRequest &request, std::shared_ptr<WJNetURLLoaderDelegate> delegate)
{
    m_delegate = std::move(delegate);
    releaseConnection();
    if (!isSendable(request.url()) || !QCoreApplication::instance()) {
        if (m_delegate)
            m_delegate->loaderDidFailWithErrorName(this, WJError(QString::fromLatin1(kErrorDomain), 0, QString()));
        return;
    }
    QNetworkRequest sent(request);
    // Without this, a chunked reply can trip the transfer time-out despite steady data.
    sent.setRawHeader("Accept-Encoding", "identity");
    sent.setTransferTimeout(g_timeoutMs);
    QNetworkReply *reply = manager()->get(sent);
    m_conn = reply;
    m_receiveData = QByteArray();
    m_keepAlive = shared_from_this();

    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { connectionDidReceiveResponse(); });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [this] { connectionDidReceiveResponse(); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { connectionDidReceiveData(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
        if (reply != m_conn)
            return;
        connectionDidReceiveData();
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        if (answered || reply->error() == QNetworkReply::NoError)
            connectionDidFinishLoading();
        else
            connectionDidFailWithErrorName(
                WJError(QStringLiteral("QNetworkReply"), int(reply->error()), reply->errorString()));
    });
}

void WJNetURLLoader::connectionDidReceiveResponse()
{
    m_receiveData.clear();
}

void WJNetURLLoader::connectionDidReceiveData()
{
    if (m_conn)
        m_receiveData.append(m_conn->readAll());
}

void WJNetURLLoader::connectionDidFinishLoading()
{
    const auto self = std::move(m_keepAlive); // the loader lives to the end of this call
    releaseConnection();
    if (m_delegate)
        m_delegate->loaderDidCompleteWithData(this, m_receiveData);
}

void WJNetURLLoader::connectionDidFailWithErrorName(const WJError &error)
{
    const auto self = std::move(m_keepAlive);
    cancelLoad();
    if (m_delegate)
        m_delegate->loaderDidFailWithErrorName(this, error);
}

void WJNetURLLoader::cancelLoad()
{
    const auto self = std::move(m_keepAlive);
    releaseConnection();
    m_receiveData.clear();
}

void WJNetURLLoader::releaseConnection()
{
    if (QNetworkReply *reply = m_conn.data()) {
        m_conn = nullptr;
        // Disconnected first: aborting a running transfer reports it finished at once.
        reply->disconnect();
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
}
