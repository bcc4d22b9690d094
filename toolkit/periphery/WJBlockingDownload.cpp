/*
 * Fetches one http or https address synchronously by running a local event loop until the reply
 * finishes. Calls from the GUI thread and unsupported addresses are refused before any network
 * work. The no-progress timeout lives in one atomic shared by the whole process, so it can be
 * changed from any thread.
 */
#include "toolkit/periphery/WJBlockingDownload.h"

#include "platform/MainQueue.h"
#include "platform/TlsTrust.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <atomic>

namespace WJBlockingDownload {

namespace {
constexpr int kDefaultTimeoutMs = 60000;
std::atomic<int> g_timeoutMs{kDefaultTimeoutMs};
} // namespace

bool isLoadableUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

void setTransferTimeout(int milliseconds)
{
    // Zero or a negative value restores 60000 ms.
    g_timeoutMs = milliseconds > 0 ? milliseconds : kDefaultTimeoutMs;
}

Result get(const QUrl &url)
{
    if (orvio::MainQueue::isMainThread())
        return {QByteArray(), WJError(QString::fromLatin1(kErrorDomain), 1,
                                      QStringLiteral("A blocking download was asked for on the GUI thread"))};
    if (!isLoadableUrl(url))
        return {QByteArray(), WJError(QString::fromLatin1(kErrorDomain), 2, QStringLiteral("Unsupported URL"))};

    orvio::TlsTrust::applyToQtDefaultConfiguration();
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // The HTTP cache is neither read nor written, so each call goes to the network.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Asks the server for uncompressed bytes.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(g_timeoutMs.load());

    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is skipped when the reply has already finished, because the finished signal would
    // have fired before exec() started.
    if (!reply->isFinished())
        loop.exec();

    Result result;
    result.data = reply->readAll();
    // A status code means the server answered, so its body is kept and error stays null even for a
    // 404 or 500; only failures without any answer drop the data and fill in the error.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!answered && reply->error() != QNetworkReply::NoError) {
        result.data.clear();
        result.error = WJError(QStringLiteral("QNetworkReply"), int(reply->error()), reply->errorString());
    }
    // Deleted directly, since no event loop runs afterwards to carry out a deleteLater().
    delete reply;
    return result;
}

} // namespace WJBlockingDownload
