/*
 * Sorts out how a request ended and turns a 2xx body into a WJResult. isAnswered tells an HTTP
 * answer from a transport failure by the status code and Qt's error ranges. isConnectionFailure
 * picks out socket, TLS and proxy failures. successfulResult tries a WJListReply read first when
 * only a list reading is given, then falls back to a QJsonDocument decode, built into the response
 * class when one is named.
 */
#include "toolkit/WJReplyReading.h"

#include "toolkit/WJClass.h"
#include "toolkit/WJObject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

bool WJReplyReading::isAnswered(QNetworkReply::NetworkError error, int statusCode)
{
    // A status of 0 or less counts as no answer, whatever the error code says.
    if (statusCode <= 0)
        return false;
    // Qt turns 4xx and 5xx statuses into the content (2xx) and server (4xx) error ranges.
    return error == QNetworkReply::NoError ||
           (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

bool WJReplyReading::isConnectionFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

std::optional<WJResult> WJReplyReading::successfulResult(int statusCode, const QByteArray &body,
                                                         WJResponseClass responseClass,
                                                         const WJListReading &listReading)
{
    // Integer division keeps the hundreds: 204 / 100 is 2 and 304 / 100 is 3, so only 200-299 get
    // past here.
    if (statusCode / 100 != 2)
        return std::nullopt;
    // The list reader runs only when there is no response class. When it gives nothing, the same
    // body is decoded again below as a plain document.
    if (!responseClass && listReading) {
        if (std::shared_ptr<const WJListReply> reply = WJListReply::read(body, listReading))
            return WJResult(std::move(reply));
    }
    // Top-level scalars are no valid document for QJsonDocument, as wanted.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        if (!responseClass)
            return WJResult(document.object());
        // A class that builds no object still yields the dictionary, so a 2xx object reply is not
        // lost here.
        if (auto object = responseClass->createWithDictionary(document.object()))
            return WJResult(std::move(object));
        return WJResult(document.object());
    }
    if (document.isArray()) {
        const QJsonArray array = document.array();
        if (!responseClass)
            return WJResult(array);
        return WJResult(responseClass->createList(array));
    }
    // An empty body, a top-level scalar or unparsable text ends here and reads as no success, even
    // with a 2xx status.
    return std::nullopt;
}
