#pragma once

#include "devservice/FormFields.h"
#include "devservice/Multipart.h"

#include <QJsonObject>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
}

namespace orvio::devservice {

// One request as the client sent it, for the request log.
struct RecordedRequest
{
    std::uint64_t sequence = 0; // 1, 2, ... in order of arrival
    std::string method;
    std::string target;               // the request line's target, unchanged
    std::string path;                 // target up to "?", not decoded
    std::optional<std::string> query; // after "?", not decoded; nothing without "?"
    std::string decodedPath;          // path with %XX decoded ("+" stays)
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;       // raw bytes
    FormFields form;        // url-encoded body fields, or the multipart parts without a file name
    FormFields queryFields; // the query decoded by the same rules as a form body
    std::vector<MultipartPart> parts;
    std::string multipartError; // empty for a well-formed (or no) multipart body
    bool tls = true;            // false: sent as plain HTTP to the HTTPS port (and refused)
    bool routed = true;         // false: no route of the service answers it (404)
};

// The HTTP library parses form bodies itself: it reads a multipart body into
// its own part table and drops the raw bytes, and refuses a url-encoded body
// over 8 KB. The log must hold every body exactly as sent, so before the body
// is read a form Content-Type is moved aside under a private header name;
// recordRequest() puts it back and decodes the body itself. Route handlers
// read the content type and the fields from the RecordedRequest.
void setAsideFormContentType(httplib::Request &request);

RecordedRequest recordRequest(const httplib::Request &request);

// A request sent as plain HTTP to the HTTPS port, from its raw head
// ("GET /path HTTP/1.1\r\nName: value\r\n..."): method, target and headers;
// `tls` is false. Its body is not read.
RecordedRequest recordPlainRequest(const std::string &head);

// JSON form of an entry as served by the control route "/__dev/log". Texts that
// are bytes on the wire (target, path, query, headers) are mapped byte for byte
// to Latin-1 so that they round-trip; bodies and part data are base64; decoded
// form fields are UTF-8 text.
QJsonObject toJson(const RecordedRequest &request);

} // namespace orvio::devservice
