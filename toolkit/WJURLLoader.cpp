#include "toolkit/WJURLLoader.h"

#include "platform/DeviceProfile.h"
#include "platform/LocalizedString.h"
#include "platform/MainQueue.h"
#include "toolkit/WJFormFields.h"
#include "toolkit/WJInactivityTimer.h"
#include "toolkit/WJReplyReading.h"
#include "toolkit/WJURLAdditions.h"
#include "toolkit/WJURLLoaderRequest.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QUrl>
#include <QtDebug>

namespace {

constexpr int kMethodPost = 1;

double s_timeOut = WJURLLoader::kDefaultTimeOut;
double s_uploadTimeOut = WJURLLoader::kDefaultUploadTimeOut;

// A cookie store that never stores: no cookie a server sets is ever sent back.
class WJNoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// "<model> - <system version> orvio-ipad-build: <short version>.<build number>", on phones too.
QByteArray userAgent()
{
    const orvio::DeviceProfile &device = orvio::DeviceProfile::current();
    return (device.model() + QStringLiteral(" - ") + device.systemVersion() +
            QStringLiteral(" orvio-ipad-build: ") + device.shortVersion() + QLatin1Char('.') +
            device.buildNumber())
        .toUtf8();
}

// Qt's cookie store and response cache are not used: the Cookie header is the
// one set by hand, and a server's cookies are neither stored nor replayed.
void switchCookieStoreOff(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
}

} // namespace

// The arguments of the full start.
struct WJURLLoader::Send
{
    bool useToken = false;
    bool serviceHeaders = true; // false for the plain GET
    QString url;
    WJFileData fileData;
    QString fileName;
    QString fileContentType;
    QString fileKey;
    int method = 0;
    QVariantMap postParameters;
    std::shared_ptr<WJURLLoaderRequest> pending;
};

WJURLLoader::WJURLLoader() = default;

WJURLLoader::~WJURLLoader() = default;

WJURLLoader *WJURLLoader::sharedInstance()
{
    static WJURLLoader loader;
    return &loader;
}

void WJURLLoader::setURL(const QString &url, int action, const QVariantMap &postValues,
                         std::weak_ptr<WJURLLoaderDelegate> delegate)
{
    setUrl(url);
    setCallType(action);
    setPostValues(postValues);
    setDelegate(std::move(delegate));
}

void WJURLLoader::setData(const WJFileData &data, const QString &fileName, const QString &contentType,
                          const QString &key)
{
    setFileData(data);
    setFileName(fileName);
    setFileContentType(contentType);
    setFileKey(key);
    setSendFile(true);
}

void WJURLLoader::startAsynchronousAnonymousWithURL(const QString &url, WJResponseClass responseClass,
                                                    int method, const QVariantMap &postParameters,
                                                    WJURLLoaderCompletion completion)
{
    startAsynchronousUsingTokenUsingBlocks(false, true, url, responseClass, method, postParameters,
                                           std::move(completion));
}

void WJURLLoader::startAsynchronousWithURL(const QString &url, WJResponseClass responseClass, int method,
                                           const QVariantMap &postParameters,
                                           WJURLLoaderCompletion completion)
{
    startAsynchronousUsingTokenUsingBlocks(true, true, url, responseClass, method, postParameters,
                                           std::move(completion));
}

void WJURLLoader::startAsynchronousWithURL(const QString &url, int method, const QVariantMap &postParameters,
                                           WJResponseClass responseClass)
{
    startAsynchronousUsingToken(true, url, responseClass, method, postParameters);
}

void WJURLLoader::startAsynchronousAnonymousWithURL(const QString &url, int method,
                                                    const QVariantMap &postParameters,
                                                    WJResponseClass responseClass)
{
    startAsynchronousUsingToken(false, url, responseClass, method, postParameters);
}

void WJURLLoader::startAsynchronousUsingToken(bool useToken, const QString &url,
                                              WJResponseClass responseClass, int method,
                                              const QVariantMap &postParameters)
{
    startAsynchronousUsingTokenUsingBlocks(useToken, false, url, responseClass, method, postParameters,
                                           nullptr);
}

void WJURLLoader::startAsynchronousUsingTokenUsingBlocks(bool useToken, bool usingBlocks, const QString &url,
                                                         WJResponseClass responseClass, int method,
                                                         const QVariantMap &postParameters,
                                                         WJURLLoaderCompletion completion)
{
    startAsynchronousUsingTokenUsingBlocks(useToken, usingBlocks, url, responseClass, WJFileData(), QString(),
                                           QString(), QString(), method, postParameters,
                                           std::move(completion));
}

void WJURLLoader::startAsynchronousUsingTokenUsingBlocks(
    bool useToken, bool usingBlocks, const QString &url, WJResponseClass responseClass,
    const WJFileData &fileData, const QString &fileName, const QString &fileContentType,
    const QString &fileKey, int method, const QVariantMap &postParameters, WJURLLoaderCompletion completion)
{
    startAsynchronousUsingTokenUsingBlocks(useToken, usingBlocks, url, responseClass, fileData, fileName,
                                           fileContentType, fileKey, false, method, postParameters,
                                           std::move(completion));
}

void WJURLLoader::startAsynchronousUsingTokenUsingBlocks(bool useToken, bool usingBlocks, const QString &url,
                                                         WJResponseClass responseClass,
                                                         const WJFileData &fileData, const QString &fileName,
                                                         const QString &fileContentType,
                                                         const QString &fileKey, bool hideConnectivityError,
                                                         int method, const QVariantMap &postParameters,
                                                         WJURLLoaderCompletion completion)
{
    setHideConnectivityError(hideConnectivityError);
    Send arguments;
    arguments.useToken = useToken;
    arguments.url = url;
    arguments.fileData = fileData;
    arguments.fileName = fileName;
    arguments.fileContentType = fileContentType;
    arguments.fileKey = fileKey;
    arguments.method = method;
    arguments.postParameters = postParameters;
    arguments.pending = std::make_shared<WJURLLoaderRequest>();
    arguments.pending->usingBlocks = usingBlocks;
    arguments.pending->completion = std::move(completion);
    arguments.pending->responseClass = responseClass;
    arguments.pending->hideConnectivityError = hideConnectivityError;
    send(arguments);
}

void WJURLLoader::startAsynchronousUsingAuthorization(bool, bool) {}

void WJURLLoader::getAsynchronousWithURL(const QString &url, WJURLLoaderCompletion completion)
{
    getAsynchronousWithURL(url, false, std::move(completion));
}

void WJURLLoader::getAsynchronousWithURL(const QString &url, bool hideConnectivityError,
                                         WJURLLoaderCompletion completion)
{
    setHideConnectivityError(hideConnectivityError);
    Send arguments;
    arguments.serviceHeaders = false;
    arguments.url = url;
    arguments.pending = std::make_shared<WJURLLoaderRequest>();
    arguments.pending->completion = std::move(completion);
    arguments.pending->hideConnectivityError = hideConnectivityError;
    send(arguments);
}

void WJURLLoader::showError(const QString &) {}

void WJURLLoader::setSessionHook(std::function<bool()> loggedIn, std::function<QString()> idToken)
{
    sharedInstance()->m_loggedIn = std::move(loggedIn);
    sharedInstance()->m_idToken = std::move(idToken);
}

void WJURLLoader::setErrorReporter(std::function<void(const QString &)> reporter)
{
    sharedInstance()->m_errorReporter = std::move(reporter);
}

void WJURLLoader::setTimeOutIntervals(double requestSeconds, double uploadSeconds)
{
    s_timeOut = requestSeconds;
    s_uploadTimeOut = uploadSeconds;
}

void WJURLLoader::resetTimeOutIntervals()
{
    setTimeOutIntervals(kDefaultTimeOut, kDefaultUploadTimeOut);
}

double WJURLLoader::timeOutInterval()
{
    return s_timeOut;
}

double WJURLLoader::uploadTimeOutInterval()
{
    return s_uploadTimeOut;
}

QNetworkAccessManager *WJURLLoader::networkAccessManager()
{
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(QCoreApplication::instance());
        m_manager->setCookieJar(new WJNoCookieJar(m_manager));
        // Ended first thing when the application object goes, while Qt's TLS
        // backend is still there for the connections it closes.
        qAddPostRoutine([]() { delete sharedInstance()->m_manager; });
    }
    return m_manager;
}

void WJURLLoader::send(const Send &arguments)
{
    // The manager and every callback live on the main thread.
    if (!orvio::MainQueue::isMainThread()) {
        orvio::MainQueue::async([this, arguments]() { send(arguments); });
        return;
    }
    const auto &pending = arguments.pending;
    const QUrl url(arguments.url);
    if (!WJURLAdditions::isWebURL(url)) {
        failLater(pending, QStringLiteral("The address is not an http or https URL"));
        return;
    }

    QNetworkRequest request(url);
    // Sent as is, so a chunked reply is read as it comes and the inactivity timer sees steady data.
    request.setRawHeader("Accept-Encoding", "identity");
    if (arguments.serviceHeaders) {
        if (arguments.useToken && m_loggedIn && m_loggedIn()) {
            // The sign-in token never travels over plain HTTP.
            if (url.scheme() == QLatin1String("https")) {
                request.setRawHeader("Cookie", "idToken=" + (m_idToken ? m_idToken() : QString()).toUtf8());
                // A hand-set header travels with a followed redirect: keep the token on its own host.
                request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                     QNetworkRequest::SameOriginRedirectPolicy);
            } else
                qWarning("WJURLLoader: the sign-in cookie is left out of a request over plain http");
        }
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("User-Agent", userAgent());
        switchCookieStoreOff(request);
    }

    QNetworkAccessManager *manager = networkAccessManager();
    QNetworkReply *reply = nullptr;
    // Only a POST carries the file part.
    const bool upload =
        arguments.method == kMethodPost && !std::holds_alternative<std::monostate>(arguments.fileData);
    if (arguments.method != kMethodPost) {
        // A GET carries no body: its parameters are in the URL already.
        reply = manager->get(request);
    } else {
        WJFormFields fields;
        fields.addFields(arguments.postParameters);
        const QVariantMap extra = postValues();
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            fields.setField(it.key(), WJFormFields::fieldText(it.value()));
        if (upload) {
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
            request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
            QString error;
            QHttpMultiPart *multipart = fields.multipart(
                {arguments.fileData, arguments.fileName, arguments.fileContentType, arguments.fileKey},
                nullptr, error);
            if (!multipart) {
                failLater(pending, error);
                return;
            }
            reply = manager->post(request, multipart);
            multipart->setParent(reply);
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/x-www-form-urlencoded"));
            reply = manager->post(request, fields.urlEncoded());
        }
    }
    watch(reply, pending, upload ? s_uploadTimeOut : s_timeOut);
}

void WJURLLoader::watch(QNetworkReply *reply, const std::shared_ptr<WJURLLoaderRequest> &pending,
                        double timeOut)
{
    WJInactivityTimer::watch(reply, timeOut, [pending]() { pending->timedOut = true; });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [this, reply, pending]() { requestEnded(reply, pending); });
}

void WJURLLoader::failLater(const std::shared_ptr<WJURLLoaderRequest> &pending, const QString &message)
{
    orvio::MainQueue::async(
        [this, pending, message]() { requestDidFail(nullptr, *pending, 0, QString(), message, false); });
}

void WJURLLoader::requestEnded(QNetworkReply *reply, const std::shared_ptr<WJURLLoaderRequest> &pending)
{
    reply->deleteLater();
    const int statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply is closed: there is nothing left to read.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const QNetworkReply::NetworkError error = reply->error();
    if (!pending->timedOut && WJReplyReading::isAnswered(error, statusCode)) {
        requestDidFinished(reply, *pending, statusCode, body);
        return;
    }
    const QString responseString = statusCode > 0 ? QString::fromUtf8(body) : QString();
    if (pending->timedOut)
        requestDidFail(reply, *pending, statusCode, responseString, QStringLiteral("The request timed out"),
                       true);
    else
        requestDidFail(reply, *pending, statusCode, responseString, reply->errorString(),
                       WJReplyReading::isConnectionFailure(error));
}

void WJURLLoader::requestDidFinished(QNetworkReply *reply, const WJURLLoaderRequest &pending, int statusCode,
                                     const QByteArray &body)
{
    const QString text = QString::fromUtf8(body);
    if (auto result = WJReplyReading::successfulResult(statusCode, body, pending.responseClass))
        informDelegateAboutSuccessWithRequest(reply, pending, *result, statusCode, text);
    else
        informDelegateAboutFailureWithRequest(reply, pending, statusCode, text,
                                              orvio::localizedString(QStringLiteral("UNEXPECTED_ERROR")));
}

void WJURLLoader::requestDidFail(QNetworkReply *reply, const WJURLLoaderRequest &pending, int statusCode,
                                 const QString &responseString, const QString &message,
                                 bool connectionFailure)
{
    informDelegateAboutFailureWithRequest(reply, pending, statusCode, responseString, message);
    // The caller hears of the failure first; then, for a failed connection, the viewer.
    if (connectionFailure && !pending.hideConnectivityError) {
        const QString popup = orvio::localizedString(QStringLiteral("A connection failure occurred"));
        if (m_errorReporter)
            m_errorReporter(popup);
        else
            qWarning().noquote() << "WJURLLoader:" << popup;
    }
}

void WJURLLoader::informDelegateAboutSuccessWithRequest(QNetworkReply *reply,
                                                        const WJURLLoaderRequest &pending,
                                                        const WJResult &serializedObject, int statusCode,
                                                        const QString &string)
{
    if (pending.usingBlocks) {
        if (pending.completion)
            pending.completion(serializedObject, statusCode, string, WJError());
        return;
    }
    const auto receiver = delegate().lock();
    if (!receiver)
        return;
    switch (serializedObject.kind()) {
    case WJResult::Kind::Object:
        receiver->URLLoaderRequestFinishedObject(this, reply, serializedObject.object(), statusCode, string);
        break;
    case WJResult::Kind::Dictionary:
        receiver->URLLoaderRequestFinishedDictionary(this, reply, serializedObject.dictionary(), statusCode,
                                                     string);
        break;
    case WJResult::Kind::ObjectArray:
    case WJResult::Kind::Array:
        receiver->URLLoaderRequestFinishedArray(this, reply, serializedObject, statusCode, string);
        break;
    case WJResult::Kind::Nothing:
        break;
    }
}

void WJURLLoader::informDelegateAboutFailureWithRequest(QNetworkReply *reply,
                                                        const WJURLLoaderRequest &pending, int statusCode,
                                                        const QString &responseString, const QString &message)
{
    if (!pending.usingBlocks) {
        if (const auto receiver = delegate().lock())
            receiver->URLLoaderRequestFailed(this, reply, statusCode, message);
        return;
    }
    const int code = statusCode == 101 ? kErrorSwitchingProtocols : kErrorUnexpected;
    if (code == kErrorUnexpected)
        showError(message);
    if (pending.completion)
        pending.completion(WJResult(), statusCode, responseString,
                           WJError(QStringLiteral("WJURLLoader"), code, message));
}
