/*
 * Turns a whole list into one reply page and writes replies. page reads "p" and "pp" through
 * number, which reads them through query, then cuts the slice. send wraps any reply as JSON, with
 * 404 for an empty object.
 */
#include "devservice/routes/CataloguePages.h"

#include <QJsonDocument>

#include <httplib.h>

#include <optional>

namespace orvio::devservice::catalogue {

namespace {

std::optional<int> number(const httplib::Request &request, const char *name, int minimum)
{
    bool ok = false;
    const int value = query(request, name).toInt(&ok);
    // Absent, non-numeric or too small values become nullopt, so "p=-1" or "pp=0" act as if they
    // were not sent.
    return ok && value >= minimum ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString query(const httplib::Request &request, const char *name)
{
    return request.has_param(name) ? QString::fromStdString(request.get_param_value(name)) : QString();
}

QJsonObject page(const httplib::Request &request, const QString &listKey, const QJsonArray &items)
{
    const std::optional<int> current = number(request, "p", 0);
    // Without a valid "pp" a page holds the whole list, so with 30 items "p=1" starts at 30 and
    // comes back empty.
    const int size = number(request, "pp", 1).value_or(int(items.size()));
    QJsonArray slice;
    if (!current) {
        slice = items;
    } else {
        // With p=2 and pp=10 the slice is items 20 to 29, cut short at the list's end.
        const qsizetype first = qsizetype(*current) * size;
        for (qsizetype i = first; i < items.size() && i < first + size; ++i)
            slice.append(items.at(i));
    }
    // "currentPage" is 0 when "p" is absent or invalid.
    return QJsonObject{{listKey, slice},
                       {QStringLiteral("currentPage"), current.value_or(0)},
                       {QStringLiteral("totalCount"), int(items.size())}};
}

void send(httplib::Response &response, const QJsonObject &body)
{
    const QJsonObject reply =
        body.isEmpty() ? QJsonObject{{QStringLiteral("error"), QStringLiteral("not found")}} : body;
    response.status = body.isEmpty() ? 404 : 200;
    response.set_content(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString(),
                         "application/json");
}

} // namespace orvio::devservice::catalogue
