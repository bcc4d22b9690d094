#include "toolkit/periphery/WJNetURLLoader.h"

#include <QCoreApplication>
#include <QNetworkReply>

#include <algorithm>

namespace {

constexpr int kDefaultTimeoutMs = 60000;
int g_timeoutMs = kDefaultTimeoutMs;

bool isSendable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

// An HTTP method is a token: letters, digits and a few marks, never a space
// or a line break that would change the request line.
bool isMethod(const QByteArray &method)
{
    static const QByteArray marks("!#$%&'*+-.^_`|~");
    return !method.isEmpty() && std::all_of(method.cbegin(), method.cend(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || marks.contains(c);
    });
}

// The request as the network road takes it.
WJHTTPRequest roadRequest(const WJNetURLRequest &request)
{
    WJHTTPRequest sent;
    sent.url = request.request.url();
    const QByteArray method = request.method.toUpper();
    if (method == "POST")
        sent.post = true;
    else if (method != "GET")
        sent.method = method;
    sent.body = request.body;
    for (const QByteArray &name : request.request.rawHeaderList())
        sent.addHeader(name, request.request.rawHeader(name));
    sent.inactivitySeconds = g_timeoutMs / 1000.0;
    return sent;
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

std::shared_ptr<WJNetURLLoader> WJNetURLLoader::loadDataFromURL(const WJNetURLRequest &request,
                                                                std::shared_ptr<WJNetURLLoaderDelegate> delegate)
{
    auto loader = std::make_shared<WJNetURLLoader>();
    loader->loadData(request, std::move(delegate));
    return loader;
}

void WJNetURLLoader::loadData(const WJNetURLRequest &request, std::shared_ptr<WJNetURLLoaderDelegate> delegate)
{
    m_delegate = std::move(delegate);
    const auto previous = std::move(m_keepAlive); // a load replaced here ends without a call
    releaseConnection();
    m_receiveData = QByteArray();
    if (!isSendable(request.request.url()) || !isMethod(request.method) || !QCoreApplication::instance()) {
        if (m_delegate)
            m_delegate->loaderDidFailWithErrorName(this, WJError(QString::fromLatin1(kErrorDomain), 0, QString()));
        return;
    }
    // Only a loader a shared_ptr owns can keep itself alive; any other owner
    // ends the load by destroying the loader (see the destructor).
    m_keepAlive = weak_from_this().lock();
    m_conn = WJHTTPClient::shared().start(roadRequest(request),
                                          [this](const WJHTTPResponse &response) { connectionDidFinish(response); });
}

void WJNetURLLoader::connectionDidFinish(const WJHTTPResponse &response)
{
    const auto self = std::move(m_keepAlive); // the loader lives to the end of this call
    m_conn = 0;
    if (response.error != QNetworkReply::NoError) {
        const int code = response.timedOut ? int(QNetworkReply::TimeoutError) : int(response.error);
        connectionDidFailWithErrorName(WJError(QStringLiteral("QNetworkReply"), code, response.errorString));
        return;
    }
    // The road keeps only the last response's bytes: a redirect's are dropped.
    m_receiveData = response.body;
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
    const WJHTTPClient::TaskId task = std::exchange(m_conn, 0);
    // Dropped silently: no completion follows. (After the application object
    // has gone, so has the road with its transfers.)
    if (task && QCoreApplication::instance())
        WJHTTPClient::shared().cancel(task, false);
}
