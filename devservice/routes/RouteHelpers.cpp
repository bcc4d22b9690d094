/*
 * Reads what route handlers need from a request (form fields, captured path groups, the session
 * token) and writes compact JSON replies. sessionToken falls back on formValue when no cookie
 * carries a token. Every handler in this folder uses these to read its input and answer.
 */
#include "devservice/routes/RouteHelpers.h"

#include "devservice/Router.h"
#include "devservice/Text.h"

#include <QJsonDocument>

#include <httplib.h>

namespace orvio::devservice::route {

QString formValue(const RouteRequest &request, const char *name)
{
    // Fields are scanned in their recorded order and the first match wins, so a repeated field
    // gives its first value. A missing field gives a null QString.
    for (const auto &[field, value] : request.recorded.form) {
        if (field == name)
            return QString::fromStdString(value);
    }
    return QString();
}

QString sessionToken(const RouteRequest &request)
{
    // Headers are matched ignoring case. Each Cookie header is split at ';' and its parts trimmed,
    // so "a=1; idToken=xyz" gives "xyz". The form field is read only when no Cookie part starts
    // with "idToken=".
    for (const auto &[header, value] : request.recorded.headers) {
        if (!equalsIgnoringCase(header, "Cookie"))
            continue;
        const QStringList cookies = QString::fromStdString(value).split(QLatin1Char(';'));
        for (const QString &cookie : cookies) {
            const QString trimmed = cookie.trimmed();
            if (trimmed.startsWith(QLatin1String("idToken=")))
                return trimmed.mid(int(qstrlen("idToken=")));
        }
    }
    return formValue(request, "idToken");
}

QString capture(const RouteRequest &request, size_t index)
{
    // An index past the last capture gives a null QString instead of failing, so a caller's
    // toInt() then yields 0.
    return index < request.captures.size() ? QString::fromStdString(request.captures[index]) : QString();
}

void sendJson(httplib::Response &response, const QJsonObject &body, int status)
{
    response.status = status;
    response.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                         "application/json");
}

void sendJson(httplib::Response &response, const QJsonArray &body, int status)
{
    response.status = status;
    response.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                         "application/json");
}

} // namespace orvio::devservice::route
