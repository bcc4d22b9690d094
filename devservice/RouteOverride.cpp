/*
 * Parses and validates the JSON a test posts to define an override. First every key is read with
 * its default. Then the checks run in a fixed order, and the first one that fails sets `error`.
 * `error` must be empty on entry, because any text already in it makes the call fail.
 */
#include "devservice/RouteOverride.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace orvio::devservice {

std::optional<RouteOverride> RouteOverride::fromJson(const QByteArray &json, std::string &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Malformed JSON and a non-object document both get the same message.
    if (!document.isObject()) {
        error = "the override must be a JSON object";
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    RouteOverride result;
    result.method = object.value("method").toString().toStdString();
    result.path = object.value("path").toString().toStdString();
    // A missing status reads as 0, meaning the route answers as usual.
    result.status = object.value("status").toInt(0);
    const QJsonValue body = object.value("body");
    // An object or array body is turned back into compact JSON text. A string is used as it is. A
    // number or boolean gives an empty body.
    if (body.isObject() || body.isArray()) {
        const QJsonDocument bodyDocument =
            body.isObject() ? QJsonDocument(body.toObject()) : QJsonDocument(body.toArray());
        result.body = bodyDocument.toJson(QJsonDocument::Compact).toStdString();
    } else {
        result.body = body.toString().toStdString();
    }
    // bodyBase64 wins over body when both are given.
    if (object.contains("bodyBase64"))
        result.body = QByteArray::fromBase64(object.value("bodyBase64").toString().toLatin1()).toStdString();
    // The default applies when the key is absent or not a string.
    result.contentType = object.value("contentType").toString("application/json").toStdString();
    const QJsonObject headers = object.value("headers").toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        const std::string name = it.key().toStdString();
        const std::string value = it.value().toString().toStdString();
        // A header may not smuggle a second line into the reply.
        if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
            error = "a header name or value holds a line break";
            return std::nullopt;
        }
        result.headers.emplace_back(name, value);
    }
    // repeat is read as a double and truncated, so 2.7 becomes 2. When absent it is 1.
    result.repeat = qint64(object.value("repeat").toDouble(1));
    result.chunked = object.value("chunked").toBool(false);
    result.delayMs = object.value("delayMs").toInt(0);
    result.stall = object.value("stall").toBool(false);
    result.closeConnection = object.value("closeConnection").toBool(false);
    result.closeAfterAnswer = object.value("closeAfterAnswer").toBool(false);
    result.closeBeforeBody = object.value("closeBeforeBody").toBool(false);
    result.times = object.value("times").toInt(-1);
    result.trickleMs = object.value("trickleMs").toInt(0);
    result.trickleBodyOnly = object.value("trickleBodyOnly").toBool(false);

    if (result.method.empty())
        error = "\"method\" is required";
    else if (result.path.empty() || result.path.front() != '/')
        error = "\"path\" must start with \"/\"";
    else if (result.status != 0 && (result.status < 100 || result.status > 599))
        error = "\"status\" must be 0 or 100 to 599";
    else if (result.repeat < 1 || result.repeat > kMaxBodyBytes / qint64(std::max<size_t>(1, result.body.size())))
        error = "\"repeat\" must be at least 1, and the body repeated at most 4 GiB";
    else if (result.delayMs < 0)
        error = "\"delayMs\" must not be negative";
    else if (result.times == 0 || result.times < -1)
        error = "\"times\" must be -1 or at least 1";
    else if (result.trickleMs < 0)
        error = "\"trickleMs\" must not be negative";
    else if (result.trickleMs > 0 && (result.status == 0 || result.status == 101 || result.chunked))
        error = "\"trickleMs\" needs a \"status\" other than 101, and no \"chunked\"";
    if (!error.empty())
        return std::nullopt;
    return result;
}

} // namespace orvio::devservice
