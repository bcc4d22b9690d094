#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace orvio::devservice {

// Paging of the catalogue's list replies by the query parameters "p" (page,
// from 0) and "pp" (items a page). Without "p" the whole list is one page.
namespace catalogue {

// {listKey: the page's items, "currentPage": p, "totalCount": all items}.
// A page past the end is empty; a malformed "p" or "pp" counts as absent.
QJsonObject page(const httplib::Request &request, const QString &listKey, const QJsonArray &items);

// The query parameter `name` (decoded), or a null QString.
QString query(const httplib::Request &request, const char *name);

// Answers 200 with `body` as compact JSON; 404 {"error": "not found"} for an empty object.
void send(httplib::Response &response, const QJsonObject &body);

} // namespace catalogue
} // namespace orvio::devservice
