#include "service/MYRJSONClient.h"

#include "platform/MainQueue.h"
#include "toolkit/WJFormFields.h"
#include "toolkit/WJReplyReading.h"
#include "toolkit/WJURLAdditions.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QtDebug>

namespace MYRJSONClient {

namespace {

WJError failure(int code, const QString &message)
{
    return WJError(QString::fromLatin1(kErrorDomain), code, message);
}

QNetworkRequest jsonRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(); // Qt's default, 30 s
    return request;
}

void finish(QNetworkReply *reply, const QString &operation, const QVariantMap &parameters,
            const MYRAPIJSONCompletion &completion)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    WJResult json;
    WJError error;
    if (reply->error() != QNetworkReply::NoError && status == 0)
        error = failure(kErrorRequestFailed, reply->errorString());
    else if (status < 200 || status > 299)
        error = failure(kErrorRequestFailed, QStringLiteral("HTTP status %1").arg(status));
    else if (std::optional<WJResult> decoded = WJReplyReading::successfulResult(status, body, nullptr))
        json = std::move(*decoded);
    else
        error = failure(kErrorNotJSON, QStringLiteral("The reply is not JSON"));
    if (!error.isNull() && reply->operation() == QNetworkAccessManager::PostOperation) {
        // The parameter names only: their values may be private.
        qWarning().noquote() << QStringLiteral("params:\n%1\noperation:\n%2\nerror:\n%3")
                                    .arg(parameters.keys().join(QStringLiteral(", ")), operation,
                                         error.message());
    }
    if (completion)
        completion(reply, json, error);
}

void send(const QString &url, bool post, const QVariantMap &parameters, MYRAPIJSONCompletion completion)
{
    QUrl address(url);
    if (!WJURLAdditions::isWebURL(address)) {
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
    // One session per request: it ends with its reply.
    auto *manager = new QNetworkAccessManager();
    QNetworkRequest request = jsonRequest(address);
    QNetworkReply *reply = nullptr;
    if (post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = manager->post(request, fields.urlEncoded());
    } else {
        reply = manager->get(request);
    }
    const QString operation = (post ? QStringLiteral("POST ") : QStringLiteral("GET ")) + address.toString();
    QObject::connect(reply, &QNetworkReply::finished, manager,
                     [reply, manager, operation, parameters, completion]() {
                         finish(reply, operation, parameters, completion);
                         reply->deleteLater();
                         manager->deleteLater();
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
