/*
 * Sends the client's service calls and plain GETs through the shared HTTP client and reports each
 * outcome to a completion or to the loader's delegate. Every start funnels into the full
 * startAsynchronousUsingTokenUsingBlocks or getAsynchronousWithURL, which move to the GUI thread
 * if needed and pack their arguments into a Send holding a per-request WJURLLoaderRequest. send()
 * checks the address and builds the headers, the form or multipart body and the time-outs. It then
 * has the HTTP client run Ending::of on the decoder pool and requestEnded back on the GUI thread.
 * requestEnded splits answers from failures, and the inform methods choose the completion or the
 * delegate by the request's usingBlocks flag.
 */
#include "toolkit/WJURLLoader.h"

#include "platform/DeviceProfile.h"
#include "platform/LocalizedString.h"
#include "platform/MainQueue.h"
#include "toolkit/WJFormFields.h"
#include "toolkit/WJHTTPClient.h"
#include "toolkit/WJReplyDecoder.h"
#include "toolkit/WJReplyReading.h"
#include "toolkit/WJURLAdditions.h"
#include "toolkit/WJURLLoaderRequest.h"

#include <QThread>
#include <QUrl>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <optional>

namespace {

// The method value that means POST; send() treats every other value as GET.
constexpr int kMethodPost = 1;

// Process-wide, not per loader, and atomic because the static setters write them without moving to
// the GUI thread, while send() reads them there.
std::atomic<double> s_timeOut = WJURLLoader::kDefaultTimeOut;
std::atomic<double> s_uploadTimeOut = WJURLLoader::kDefaultUploadTimeOut;
std::atomic<double> s_deadline = WJURLLoader::kDefaultDeadline;
std::atomic<double> s_uploadDeadline = WJURLLoader::kDefaultUploadDeadline;

// Rounds up so a short positive deadline never becomes zero, and clamps so the int cannot
// overflow: 60.0 s gives 60000, 0.0004 s gives ceil(0.4) = 1, a negative value gives 0, and
// anything past INT_MAX ms gives INT_MAX.
int milliseconds(double seconds)
{
    return int(std::clamp(std::ceil(seconds * 1000.0), 0.0, double(INT_MAX)));
}

// "<model> - <system version> orvio-ipad-build: <short version>.<build number>", on phones too.
QByteArray userAgent()
{
    // Read on every send, so the header always reflects the current profile; the result is UTF-8
    // encoded for the header.
    const orvio::DeviceProfile &device = orvio::DeviceProfile::current();
    return (device.model() + QStringLiteral(" - ") + device.systemVersion() +
            QStringLiteral(" orvio-ipad-build: ") + device.shortVersion() + QLatin1Char('.') +
            device.buildNumber())
        .toUtf8();
}

} // namespace

// The arguments of the full start.
struct WJURLLoader::Send
{
    // Asks for the sign-in cookie; send() adds it only when serviceHeaders is also set, the
    // session hook says signed in and the scheme is https.
    bool useToken = false;
    bool serviceHeaders = true; // false for the plain GET
    QString url;
    WJFileData fileData;
    QString fileName;
    QString fileContentType;
    QString fileKey;
    int method = 0;
    QVariantMap postParameters;
    // Shared because send() passes it to failLater or captures it in the reply callback, keeping
    // it alive after send() returns until the outcome has been reported.
    std::shared_ptr<WJURLLoaderRequest> pending;
};

WJURLLoader::WJURLLoader() = default;

WJURLLoader::~WJURLLoader() = default;

WJURLLoader *WJURLLoader::sharedInstance()
{
    // A function-local static, so its construction is thread-safe and it lives until the process
    // exits; the private constructor and deleted copy make this the loader the starts run on.
    static WJURLLoader loader;
    return &loader;
}

void WJURLLoader::setURL(const QString &url, int action, const QVariantMap &postValues,
                         std::weak_ptr<WJURLLoaderDelegate> delegate)
{
    // The loader's state is the GUI thread's: a call from elsewhere is queued there.
    if (!orvio::MainQueue::isMainThread()) {
        // Arguments are captured by value so they survive until the queued call runs; the captured
        // `this` relies on the shared loader living for the process.
        orvio::MainQueue::async([this, url, action, postValues, delegate]() {
            setURL(url, action, postValues, delegate);
        });
        return;
    }
    setUrl(url);
    setCallType(action);
    setPostValues(postValues);
    setDelegate(std::move(delegate));
}

void WJURLLoader::setData(const WJFileData &data, const QString &fileName, const QString &contentType,
                          const QString &key)
{
    if (!orvio::MainQueue::isMainThread()) {
        orvio::MainQueue::async([this, data, fileName, contentType, key]() {
            setData(data, fileName, contentType, key);
        });
        return;
    }
    setFileData(data);
    setFileName(fileName);
    setFileContentType(contentType);
    setFileKey(key);
    // Only records the file part; a start sends a file only if one is passed to it as an argument.
    setSendFile(true);
}

void WJURLLoader::startAsynchronousAnonymousWithURL(const QString &url, WJResponseClass responseClass,
                                                    int method, const QVariantMap &postParameters,
                                                    WJURLLoaderCompletion completion)
{
    // usingBlocks is true, so the outcome goes to the completion; useToken is false, so no sign-in
    // cookie is sent.
    startAsynchronousUsingTokenUsingBlocks(false, true, url, responseClass, method, postParameters,
                                           std::move(completion));
}

void WJURLLoader::startAsynchronousWithURL(const QString &url, WJResponseClass responseClass, int method,
                                           const QVariantMap &postParameters,
                                           WJURLLoaderCompletion completion)
{
    // Same as the anonymous form but with useToken true, so a signed-in viewer's cookie goes along
    // over https.
    startAsynchronousUsingTokenUsingBlocks(true, true, url, responseClass, method, postParameters,
                                           std::move(completion));
}

void WJURLLoader::startAsynchronousWithURL(const QString &url, int method, const QVariantMap &postParameters,
                                           WJResponseClass responseClass)
{
    // Delegate form: usingBlocks false and a null completion, so the outcome reaches delegate()
    // instead.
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
    // Forwards a null completion, which the delegate path never reads.
    startAsynchronousUsingTokenUsingBlocks(useToken, false, url, responseClass, method, postParameters,
                                           nullptr);
}

void WJURLLoader::startAsynchronousUsingTokenUsingBlocks(bool useToken, bool usingBlocks, const QString &url,
                                                         WJResponseClass responseClass, int method,
                                                         const QVariantMap &postParameters,
                                                         WJURLLoaderCompletion completion)
{
    // Fills in a default file part and empty name, type and key, leaving method and parameters
    // unchanged.
    startAsynchronousUsingTokenUsingBlocks(useToken, usingBlocks, url, responseClass, WJFileData(), QString(),
                                           QString(), QString(), method, postParameters,
                                           std::move(completion));
}

void WJURLLoader::startAsynchronousUsingTokenUsingBlocks(
    bool useToken, bool usingBlocks, const QString &url, WJResponseClass responseClass,
    const WJFileData &fileData, const QString &fileName, const QString &fileContentType,
    const QString &fileKey, int method, const QVariantMap &postParameters, WJURLLoaderCompletion completion)
{
    // Connectivity errors are not hidden, so a connection failure of such a request also shows the
    // popup.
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
                                                         WJURLLoaderCompletion completion,
                                                         const WJListReading &listReading)
{
    // Every start runs on the GUI thread, where the loader's state lives: one
    // from another thread is queued there whole, before it touches anything.
    if (!orvio::MainQueue::isMainThread()) {
        // [=, this] copies every argument, including the completion and listReading, into the
        // queued lambda; the re-entered call then takes the GUI-thread branch.
        orvio::MainQueue::async([=, this]() {
            startAsynchronousUsingTokenUsingBlocks(useToken, usingBlocks, url, responseClass, fileData, fileName,
                                                   fileContentType, fileKey, hideConnectivityError, method,
                                                   postParameters, completion, listReading);
        });
        return;
    }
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
    // One record per request; the reply and failure paths read usingBlocks, completion and
    // hideConnectivityError from it rather than from the loader's properties.
    arguments.pending = std::make_shared<WJURLLoaderRequest>();
    arguments.pending->usingBlocks = usingBlocks;
    arguments.pending->completion = std::move(completion);
    arguments.pending->responseClass = responseClass;
    arguments.pending->listReading = listReading;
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
    if (!orvio::MainQueue::isMainThread()) {
        orvio::MainQueue::async([=, this]() { getAsynchronousWithURL(url, hideConnectivityError, completion); });
        return;
    }
    setHideConnectivityError(hideConnectivityError);
    Send arguments;
    // No Accept, User-Agent or Cookie; method stays 0, so this is a GET with no body, and
    // responseClass stays default.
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
    if (!orvio::MainQueue::isMainThread()) {
        // Static, so it captures no `this`; the re-entered call stores into the shared instance.
        orvio::MainQueue::async([loggedIn, idToken]() { setSessionHook(loggedIn, idToken); });
        return;
    }
    // An empty loggedIn leaves send() treating the viewer as signed out, because it tests the
    // function before calling it.
    sharedInstance()->m_loggedIn = std::move(loggedIn);
    sharedInstance()->m_idToken = std::move(idToken);
}

void WJURLLoader::setErrorReporter(std::function<void(const QString &)> reporter)
{
    if (!orvio::MainQueue::isMainThread()) {
        orvio::MainQueue::async([reporter]() { setErrorReporter(reporter); });
        return;
    }
    // When empty, requestDidFail falls back to a qWarning log line.
    sharedInstance()->m_errorReporter = std::move(reporter);
}

void WJURLLoader::setTimeOutIntervals(double requestSeconds, double uploadSeconds)
{
    // Stored without checks; send() uses the inactivity value as given, and only the deadlines are
    // clamped, by milliseconds().
    s_timeOut = requestSeconds;
    s_uploadTimeOut = uploadSeconds;
}

void WJURLLoader::setDeadlines(double requestSeconds, double uploadSeconds)
{
    s_deadline = requestSeconds;
    s_uploadDeadline = uploadSeconds;
}

void WJURLLoader::resetTimeOutIntervals()
{
    setTimeOutIntervals(kDefaultTimeOut, kDefaultUploadTimeOut);
    setDeadlines(kDefaultDeadline, kDefaultUploadDeadline);
}

double WJURLLoader::timeOutInterval()
{
    return s_timeOut;
}

double WJURLLoader::uploadTimeOutInterval()
{
    return s_uploadTimeOut;
}

WJHTTPClient &WJURLLoader::httpClient()
{
    return WJHTTPClient::shared();
}

// What a finished request comes to, worked out on the decoding thread: the
// reply's text and, for an answer, the result decoded and built from it
// (nothing when the answer is not a success).
struct WJURLLoader::Ending
{
    // False for a time-out even if a status arrived, and otherwise decided by
    // WJReplyReading::isAnswered on the network error and status.
    bool answered = false;
    // Set only for an answer; when it is empty, requestDidFinished reports UNEXPECTED_ERROR with
    // the reply's status and text.
    std::optional<WJResult> result;
    int statusCode = 0;
    QString text; // null when no reply came
    QString message; // of a request without an answer
    bool connectionFailure = false;

    // Runs on a decoder thread, so it is static and works only on the response and the copied
    // class and list reading, never on loader state.
    static Ending of(const WJHTTPResponse &response, WJResponseClass responseClass,
                     const WJListReading &listReading)
    {
        Ending ending;
        ending.statusCode = response.statusCode;
        ending.answered = !response.timedOut && WJReplyReading::isAnswered(response.error, response.statusCode);
        if (ending.answered) {
            ending.text = QString::fromUtf8(response.body);
            ending.result =
                WJReplyReading::successfulResult(response.statusCode, response.body, responseClass, listReading);
            return ending;
        }
        // A positive status means a reply came, so its body is kept for the caller; for example, a
        // 500 with an HTML page keeps the page. Otherwise text stays a null QString.
        if (response.statusCode > 0)
            ending.text = QString::fromUtf8(response.body);
        // A time-out is checked before the network error and always counts as a connection
        // failure, so it can raise the popup.
        if (response.timedOut) {
            ending.message = QStringLiteral("The request timed out");
            ending.connectionFailure = true;
        } else {
            ending.message = response.errorString;
            ending.connectionFailure = WJReplyReading::isConnectionFailure(response.error);
        }
        return ending;
    }
};

void WJURLLoader::send(const Send &arguments)
{
    // Reads the hooks and postValues, which belong to the GUI thread; the public entry points have
    // already moved here.
    Q_ASSERT(orvio::MainQueue::isMainThread());
    const auto &pending = arguments.pending;
    const QUrl url(arguments.url);
    if (!WJURLAdditions::isWebURL(url)) {
        failLater(pending, QStringLiteral("The address is not an http or https URL"));
        return;
    }

    WJHTTPRequest request;
    request.url = url;
    // Sent as is, so a chunked reply is read as it comes and the inactivity timer sees steady data.
    request.addHeader("Accept-Encoding", "identity");
    if (arguments.serviceHeaders) {
        // Both the request's flag and a present, true session hook are needed; an empty idToken
        // hook yields the bare "idToken=".
        if (arguments.useToken && m_loggedIn && m_loggedIn()) {
            // The sign-in token never travels over plain HTTP.
            if (url.scheme() == QLatin1String("https")) {
                request.addHeader("Cookie", "idToken=" + (m_idToken ? m_idToken() : QString()).toUtf8());
                // Redirects keep the token on its own origin.
                request.sameOriginRedirects = true;
            } else
                qWarning("WJURLLoader: the sign-in cookie is left out of a request over plain http");
        }
        request.addHeader("Accept", "application/json");
        request.addHeader("User-Agent", userAgent());
    }

    // Only a POST carries the file part.
    const bool upload =
        arguments.method == kMethodPost && !std::holds_alternative<std::monostate>(arguments.fileData);
    if (arguments.method == kMethodPost) {
        // A GET carries no body: its parameters are in the URL already.
        request.post = true;
        WJFormFields fields;
        // Parameters go in first and the loader's postValues are set afterwards, so on a shared
        // name the property's value is the one sent.
        fields.addFields(arguments.postParameters);
        const QVariantMap extra = postValues();
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            fields.setField(it.key(), WJFormFields::fieldText(it.value()));
        if (upload) {
            QString error;
            // A fresh boundary for each request; the same value must appear in both the body and
            // the Content-Type header below.
            const QByteArray boundary = WJFormFields::makeBoundary();
            const std::optional<QByteArray> body = fields.multipartBody(
                {arguments.fileData, arguments.fileName, arguments.fileContentType, arguments.fileKey}, boundary,
                error);
            // When no body is built, the error text filled in by multipartBody is reported through
            // failLater and nothing is sent.
            if (!body) {
                failLater(pending, error);
                return;
            }
            request.body = *body;
            request.addHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
        } else {
            request.body = fields.urlEncoded();
            request.addHeader("Content-Type", "application/x-www-form-urlencoded");
        }
    }
    // The inactivity limit stays in seconds; the whole-call deadline goes to the client in ms, for
    // example 3600 s for an upload gives 3600000.
    request.inactivitySeconds = upload ? s_uploadTimeOut.load() : s_timeOut.load();
    // A server that keeps a call alive with a byte now and then cannot hold it
    // (and the row waiting for it) for ever: it ends as timed out.
    request.transferTimeoutMs = milliseconds(upload ? s_uploadDeadline.load() : s_deadline.load());
    // The answer is decoded (text, JSON, model objects) on the decoding
    // thread as it comes from the network's thread, off the GUI thread; the
    // caller hears of it back on the GUI thread, replies in their order.
    const WJResponseClass responseClass = pending->responseClass;
    const WJListReading listReading = pending->listReading;
    // The first callback builds an Ending on the decoder pool; the second runs on the GUI thread
    // and keeps pending alive through its shared_ptr capture.
    httpClient().startPrepared<Ending>(
        request, &WJReplyDecoder::pool(),
        [responseClass, listReading](const WJHTTPResponse &response) {
            return Ending::of(response, responseClass, listReading);
        },
        [this, pending](const Ending &ending) { requestEnded(*pending, ending); });
}

void WJURLLoader::failLater(const std::shared_ptr<WJURLLoaderRequest> &pending, const QString &message)
{
    // Queued even though it is already on the GUI thread, so the failure is reported after the
    // start returns, like a real reply.
    orvio::MainQueue::async(
        [this, pending, message]() { requestDidFail(*pending, 0, QString(), message, false); });
}

void WJURLLoader::requestEnded(const WJURLLoaderRequest &pending, const Ending &ending)
{
    // An answer without a result, for example a 200 whose body is not a JSON object or array,
    // still ends as a failure in requestDidFinished.
    if (ending.answered)
        requestDidFinished(pending, ending);
    else
        requestDidFail(pending, ending.statusCode, ending.text, ending.message, ending.connectionFailure);
}

void WJURLLoader::requestDidFinished(const WJURLLoaderRequest &pending, const Ending &ending)
{
    if (ending.result)
        informDelegateAboutSuccessWithRequest(pending, *ending.result, ending.statusCode, ending.text);
    else
        informDelegateAboutFailureWithRequest(pending, ending.statusCode, ending.text,
                                              orvio::localizedString(QStringLiteral("UNEXPECTED_ERROR")));
}

void WJURLLoader::requestDidFail(const WJURLLoaderRequest &pending, int statusCode,
                                 const QString &responseString, const QString &message,
                                 bool connectionFailure)
{
    informDelegateAboutFailureWithRequest(pending, statusCode, responseString, message);
    // The caller hears of the failure first; then, for a failed connection, the viewer.
    if (connectionFailure && !pending.hideConnectivityError) {
        const QString popup = orvio::localizedString(QStringLiteral("A connection failure occurred"));
        // The popup text is passed to the hook already localized.
        if (m_errorReporter)
            m_errorReporter(popup);
        else
            qWarning().noquote() << "WJURLLoader:" << popup;
    }
}

void WJURLLoader::informDelegateAboutSuccessWithRequest(const WJURLLoaderRequest &pending,
                                                        const WJResult &serializedObject, int statusCode,
                                                        const QString &string)
{
    // Completion starts never fall back to the delegate; with a null completion the result is
    // dropped.
    if (pending.usingBlocks) {
        if (pending.completion)
            pending.completion(serializedObject, statusCode, string, WJError());
        return;
    }
    // The delegate is read when the reply arrives, not when the request started, so a setURL in
    // between redirects the result; if the delegate is gone, the result is dropped.
    const auto receiver = delegate().lock();
    if (!receiver)
        return;
    // A Nothing result produces no delegate call at all; both array kinds pass the whole WJResult.
    switch (serializedObject.kind()) {
    case WJResult::Kind::Object:
        receiver->URLLoaderRequestFinishedObject(this, nullptr, serializedObject.object(), statusCode, string);
        break;
    case WJResult::Kind::Dictionary:
        receiver->URLLoaderRequestFinishedDictionary(this, nullptr, serializedObject.dictionary(), statusCode,
                                                     string);
        break;
    case WJResult::Kind::ObjectArray:
    case WJResult::Kind::Array:
        receiver->URLLoaderRequestFinishedArray(this, nullptr, serializedObject, statusCode, string);
        break;
    case WJResult::Kind::Nothing:
        break;
    }
}

void WJURLLoader::informDelegateAboutFailureWithRequest(const WJURLLoaderRequest &pending, int statusCode,
                                                        const QString &responseString, const QString &message)
{
    // The delegate gets only the status and message, not the reply text, and showError is not
    // called.
    if (!pending.usingBlocks) {
        if (const auto receiver = delegate().lock())
            receiver->URLLoaderRequestFailed(this, nullptr, statusCode, message);
        return;
    }
    // Status 101 gives code 101 and skips showError; any other status, including 0 when no reply
    // came or 500, gives code 100 and calls showError(message).
    const int code = statusCode == 101 ? kErrorSwitchingProtocols : kErrorUnexpected;
    if (code == kErrorUnexpected)
        showError(message);
    if (pending.completion)
        pending.completion(WJResult(), statusCode, responseString,
                           WJError(QStringLiteral("WJURLLoader"), code, message));
}
