/*
 * Sends one-off GET or POST requests for JSON through the shared HTTP client and turns the outcome
 * into a decoded result or an error of this client's domain. send moves itself onto the main
 * thread, rejects non-web addresses, form-encodes the parameters into the query for GET or the
 * body for POST, and starts the request; finish classifies the response and calls the completion.
 * The completion's first argument, the network reply, is always nullptr here.
 */
#include "service/MYRJSONClient.h"

#include "platform/MainQueue.h"
#include "toolkit/WJFormFields.h"
#include "toolkit/WJHTTPClient.h"
#include "toolkit/WJReplyReading.h"
#include "toolkit/WJURLAdditions.h"

#include <QUrl>
#include <QtDebug>

namespace MYRJSONClient {

namespace {

// Caps the whole transfer at 30 seconds.
constexpr int kTransferTimeoutMs = 30000;

WJError failure(int code, const QString &message)
{
    return WJError(QString::fromLatin1(kErrorDomain), code, message);
}

void finish(const WJHTTPResponse &response, bool post, const QString &operation, const QVariantMap &parameters,
            const MYRAPIJSONCompletion &completion)
{
    const int status = response.statusCode;
    WJResult json;
    WJError error;
    // A transport error fails the call when no status arrived or the status does not count as an
    // answer; otherwise an HTTP error reply goes on to the status check, e.g. 404 gives "HTTP
    // status 404".
    if (response.error != QNetworkReply::NoError && (status == 0 || !WJReplyReading::isAnswered(response.error, status)))
        error = failure(kErrorRequestFailed, response.errorString);
    else if (status < 200 || status > 299)
        error = failure(kErrorRequestFailed, QStringLiteral("HTTP status %1").arg(status));
    else if (std::optional<WJResult> decoded = WJReplyReading::successfulResult(status, response.body, nullptr))
        json = std::move(*decoded);
    else
        error = failure(kErrorNotJSON, QStringLiteral("The reply is not JSON"));
    // Failures are logged only for POST requests.
    if (!error.isNull() && post) {
        // The parameter names only: their values may be private.
        qWarning().noquote() << QStringLiteral("params:\n%1\noperation:\n%2\nerror:\n%3")
                                    .arg(parameters.keys().join(QStringLiteral(", ")), operation,
                                         error.message());
    }
    if (completion)
        completion(nullptr, json, error);
}

void send(const QString &url, bool post, const QVariantMap &parameters, MYRAPIJSONCompletion completion)
{
    // The HTTP client is the GUI thread's: a call from elsewhere is queued there.
    if (!orvio::MainQueue::isMainThread()) {
        orvio::MainQueue::async([=]() { send(url, post, parameters, completion); });
        return;
    }
    QUrl address(url);
    if (!WJURLAdditions::isWebURL(address)) {
        // This early failure is also delivered through the main queue, so on this path the
        // completion runs after send returns.
        orvio::MainQueue::async([completion]() {
            if (completion)
                completion(
                    nullptr, WJResult(),
                    failure(kErrorRequestFailed, QStringLiteral("The address is not an http or https URL")));
        });
        return;
    }
    WJFormFields fields;
    fields.addFields(parameters);
    if (!post && !parameters.isEmpty()) {
        const QString query = QString::fromLatin1(fields.urlEncoded());
        address.setQuery(address.hasQuery() ? address.query(QUrl::FullyEncoded) + QLatin1Char('&') + query
                                            : query);
    }
    WJHTTPRequest request;
    request.url = address;
    request.addHeader("Accept", "application/json");
    // A silent server cannot hold the request for ever.
    request.inactivitySeconds = 0;
    request.transferTimeoutMs = kTransferTimeoutMs;
    if (post) {
        request.post = true;
        request.body = fields.urlEncoded();
        request.addHeader("Content-Type", "application/x-www-form-urlencoded");
    }
    // The method and final address, used only in the failure log.
    const QString operation = (post ? QStringLiteral("POST ") : QStringLiteral("GET ")) + address.toString();
    WJHTTPClient::shared().start(request, [post, operation, parameters, completion](const WJHTTPResponse &response) {
        finish(response, post, operation, parameters, completion);
    });
}

} // namespace

void get(const QString &url, const QVariantMap &parameters, MYRAPIJSONCompletion completion)
{
    send(url, false, parameters, std::move(completion));
}

void post(const QString &url, const QVariantMap &parameters, MYRAPIJSONCompletion completion)
{
    send(url, true, parameters, std::move(completion));
}

} // namespace MYRJSONClient
