#pragma once

#include "toolkit/WJError.h"
#include "toolkit/WJFileData.h"
#include "toolkit/WJListReply.h"
#include "toolkit/WJObject.h"
#include "toolkit/WJResult.h"
#include "toolkit/WJURLLoaderDelegate.h"

#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class WJHTTPClient;
struct WJHTTPResponse;
struct WJURLLoaderRequest;

// What a request started with a completion delivers: on success the result,
// the HTTP status, the reply text and a null error; on failure a null result,
// the status (0 when no reply came), the reply text (null when none came) and
// the error (domain "WJURLLoader", code 100, or 101 for HTTP status 101).
using WJURLLoaderCompletion = std::function<void(const WJResult &result, int statusCode,
                                                 const QString &responseString, const WJError &error)>;

// The one HTTP loader of the client (sharedInstance()). It sends a service
// call with the service's headers (Accept, User-Agent, the sign-in Cookie when
// signed in), its form fields and file part, tests the reply (2xx with a JSON
// object or array is success), builds the reply into the response class and
// reports through the completion, or the delegate when a start has none.
// Connection failures and time-outs are also shown through the error
// reporter, after the completion, unless the start hid them.
//
// Requests go through the app's one HTTP client (WJHTTPClient), with no
// cookie store: the only cookie sent is the one set by hand. A request that
// receives nothing for timeOutInterval() (10 s; uploads 600 s) fails as a
// time-out. A POST is sent once, a GET at most twice (see WJHTTPClient).
//
// Threads: the loader's state (its properties, hooks and requests) belongs to
// the GUI thread. A start, setURL, setData or a hook setter called on another
// thread is queued to the GUI thread whole and runs there; the WJ_PROPERTY
// setters are GUI-thread only. A reply is decoded (its text, JSON and model
// objects) on the decoding thread (WJReplyDecoder); completions and delegate
// calls run on the GUI thread, in the order the replies arrived, never under a
// lock. See toolkit/README.md.
class WJURLLoader : public WJObject
{
    WJ_OBJECT(WJURLLoader, WJObject)
public:
    static constexpr int kErrorUnexpected = 100;
    static constexpr int kErrorSwitchingProtocols = 101;
    static constexpr double kDefaultTimeOut = 10.0;
    static constexpr double kDefaultUploadTimeOut = 600.0;
    // The whole call's time, however steadily its answer trickles (see toolkit/README.md).
    static constexpr double kDefaultDeadline = 60.0;
    static constexpr double kDefaultUploadDeadline = 3600.0;

    // The shared loader, made on first use; it lives for the process and is never copied.
    static WJURLLoader *sharedInstance();
    WJURLLoader(const WJURLLoader &) = delete;
    WJURLLoader &operator=(const WJURLLoader &) = delete;
    ~WJURLLoader() override;

    // Kept by setData(); not read by the starts.
    WJ_PROPERTY(WJFileData, fileData, setFileData)
    WJ_PROPERTY(QString, fileName, setFileName)
    WJ_PROPERTY(QString, fileContentType, setFileContentType)
    WJ_PROPERTY(QString, fileKey, setFileKey)
    WJ_PROPERTY(bool, sendFile, setSendFile)
    // Nothing sets it.
    WJ_PROPERTY(QPointer<QNetworkReply>, request, setRequest)
    // Receives the results of requests started without a completion.
    WJ_PROPERTY(std::weak_ptr<WJURLLoaderDelegate>, delegate, setDelegate)
    // Kept by setURL(); not read by the starts.
    WJ_PROPERTY(int, callType, setCallType)
    WJ_PROPERTY(QString, url, setUrl)
    // Nothing sets it.
    WJ_PROPERTY(QVariant, userInfo, setUserInfo)
    // Form fields every POST start sets, replacing a parameter of the same name.
    WJ_PROPERTY(QVariantMap, postValues, setPostValues)
    // Nothing sets it.
    WJ_PROPERTY(WJResponseClass, responseClass, setResponseClass)
    // Set by each start for the request it starts. The popup of a request is
    // decided by the value its own start was given, not by this property.
    WJ_PROPERTY(bool, hideConnectivityError, setHideConnectivityError)

    // Keeps the URL, the call type, the extra form fields and the delegate.
    void setURL(const QString &url, int action, const QVariantMap &postValues,
                std::weak_ptr<WJURLLoaderDelegate> delegate);
    // Keeps the file part and sets sendFile.
    void setData(const WJFileData &data, const QString &fileName, const QString &contentType,
                 const QString &key);

    // The starts. `method` 1 is POST, anything else GET (which sends no body:
    // its parameters must already be in the URL). `postParameters` become form
    // fields in the map's key order. `responseClass` names the model class a
    // JSON object reply, or each object of a JSON array reply, is built into.
    void startAsynchronousAnonymousWithURL(const QString &url, WJResponseClass responseClass, int method,
                                           const QVariantMap &postParameters,
                                           WJURLLoaderCompletion completion);
    void startAsynchronousWithURL(const QString &url, WJResponseClass responseClass, int method,
                                  const QVariantMap &postParameters, WJURLLoaderCompletion completion);
    // Delegate starts: the result goes to `delegate`.
    void startAsynchronousWithURL(const QString &url, int method, const QVariantMap &postParameters,
                                  WJResponseClass responseClass);
    void startAsynchronousAnonymousWithURL(const QString &url, int method, const QVariantMap &postParameters,
                                           WJResponseClass responseClass);
    void startAsynchronousUsingToken(bool useToken, const QString &url, WJResponseClass responseClass,
                                     int method, const QVariantMap &postParameters);
    void startAsynchronousUsingTokenUsingBlocks(bool useToken, bool usingBlocks, const QString &url,
                                                WJResponseClass responseClass, int method,
                                                const QVariantMap &postParameters,
                                                WJURLLoaderCompletion completion);
    void startAsynchronousUsingTokenUsingBlocks(bool useToken, bool usingBlocks, const QString &url,
                                                WJResponseClass responseClass, const WJFileData &fileData,
                                                const QString &fileName, const QString &fileContentType,
                                                const QString &fileKey, int method,
                                                const QVariantMap &postParameters,
                                                WJURLLoaderCompletion completion);
    // The full start, through which all others send. A file part makes the
    // POST body multipart and the time-out 600 s. `hideConnectivityError`
    // suppresses the connection-failure popup of this request only. A list
    // call names its `listReading`: the list is built as the reply is decoded
    // (see WJReplyReading::successfulResult).
    void startAsynchronousUsingTokenUsingBlocks(bool useToken, bool usingBlocks, const QString &url,
                                                WJResponseClass responseClass, const WJFileData &fileData,
                                                const QString &fileName, const QString &fileContentType,
                                                const QString &fileKey, bool hideConnectivityError,
                                                int method, const QVariantMap &postParameters,
                                                WJURLLoaderCompletion completion,
                                                const WJListReading &listReading = {});
    // Does nothing; kept for callers of the kit.
    void startAsynchronousUsingAuthorization(bool authorization, bool useToken);

    // A plain GET of `url` without the service's headers; the reply is tested
    // and reported as above, with no response class.
    void getAsynchronousWithURL(const QString &url, WJURLLoaderCompletion completion);
    void getAsynchronousWithURL(const QString &url, bool hideConnectivityError,
                                WJURLLoaderCompletion completion);

    // Called with the message of every failure reported with code 100; does nothing.
    void showError(const QString &message);

    // Hooks to the layers above. The session hook answers whether a viewer is
    // signed in and gives the sign-in token (default: signed out). The error
    // reporter shows the connection-failure popup (default: a log line).
    // Empty functions restore the defaults.
    static void setSessionHook(std::function<bool()> loggedIn, std::function<QString()> idToken);
    static void setErrorReporter(std::function<void(const QString &message)> reporter);

    // The inactivity time-outs of requests and of uploads, in seconds (tests
    // shorten them); every byte received restarts them.
    static void setTimeOutIntervals(double requestSeconds, double uploadSeconds);
    // The deadlines of requests and of uploads, in seconds: a call still
    // running after that long fails as timed out, whatever came meanwhile.
    static void setDeadlines(double requestSeconds, double uploadSeconds);
    // Restores the time-outs and the deadlines above.
    static void resetTimeOutIntervals();
    static double timeOutInterval();
    static double uploadTimeOutInterval();

    // The client requests go through (the app's shared one). GUI thread only.
    static WJHTTPClient &httpClient();

private:
    WJURLLoader();

    struct Send;
    struct Ending;
    void send(const Send &arguments);
    void failLater(const std::shared_ptr<WJURLLoaderRequest> &pending, const QString &message);
    void requestEnded(const WJURLLoaderRequest &pending, const Ending &ending);
    void requestDidFinished(const WJURLLoaderRequest &pending, const Ending &ending);
    void requestDidFail(const WJURLLoaderRequest &pending, int statusCode, const QString &responseString,
                        const QString &message, bool connectionFailure);
    void informDelegateAboutSuccessWithRequest(const WJURLLoaderRequest &pending, const WJResult &serializedObject,
                                               int statusCode, const QString &string);
    void informDelegateAboutFailureWithRequest(const WJURLLoaderRequest &pending, int statusCode,
                                               const QString &responseString, const QString &message);

    std::function<bool()> m_loggedIn;
    std::function<QString()> m_idToken;
    std::function<void(const QString &)> m_errorReporter;
};
