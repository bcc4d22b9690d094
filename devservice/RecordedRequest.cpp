/*
 * Turns a request into a RecordedRequest for the log and renders it as JSON.
 * setAsideFormContentType has to run before the HTTP library reads the body. recordRequest then
 * renames the private header back to Content-Type, restores the header order and decodes
 * url-encoded or multipart bodies itself. recordPlainRequest builds the same record from only the
 * raw head of a plain-HTTP request. toJson keeps wire bytes as Latin-1, decoded text as UTF-8 and
 * bodies as base64.
 */
#include "devservice/RecordedRequest.h"

#include "devservice/TlsServer.h"

#include "devservice/HeaderParameters.h"
#include "devservice/Text.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

#include <httplib.h>

#include <algorithm>

namespace orvio::devservice {

namespace {

constexpr char contentTypeHeader[] = "Content-Type";
// A form Content-Type is parked under this name. recordRequest matches it ignoring case and turns
// it back into Content-Type.
constexpr char setAsideContentTypeHeader[] = "X-Orvio-Devservice-Form-Content-Type";

// Latin-1 maps each byte 0 to 255 to one code point, so any byte sequence survives the trip into
// JSON and back.
QString bytesText(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// UTF-8 decoding does not keep invalid byte sequences as they were, so it is used only for decoded
// text.
QString utf8Text(const std::string &bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString base64(const std::string &bytes)
{
    return QString::fromLatin1(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64());
}

// Each field becomes a [name, value] pair rather than an object key, so duplicate names and their
// order are kept.
QJsonArray fieldsJson(const FormFields &fields)
{
    QJsonArray array;
    for (const auto &[name, value] : fields)
        array.append(QJsonArray{utf8Text(name), utf8Text(value)});
    return array;
}

QJsonArray headersJson(const std::vector<std::pair<std::string, std::string>> &headers)
{
    QJsonArray array;
    for (const auto &[name, value] : headers)
        array.append(QJsonArray{bytesText(name), bytesText(value)});
    return array;
}

QJsonObject partJson(const MultipartPart &part)
{
    QJsonObject object;
    object.insert("headers", headersJson(part.headers));
    object.insert("name", utf8Text(part.name));
    // Null when the part has no file name, which keeps it apart from an empty file name.
    object.insert("fileName", part.fileName ? QJsonValue(utf8Text(*part.fileName)) : QJsonValue());
    object.insert("contentType", bytesText(part.contentType));
    object.insert("data", base64(part.data));
    return object;
}

// A missing boundary parameter is passed on as an empty string, leaving parseMultipart to report
// the problem. Parts without a file name also go into `form`, in body order, so handlers read text
// fields the same way as a url-encoded body.
void readMultipart(RecordedRequest &recorded, const std::string &contentType)
{
    const MultipartBody multipart =
        parseMultipart(recorded.body, headerParameter(contentType, "boundary").value_or(std::string()));
    recorded.parts = multipart.parts;
    recorded.multipartError = multipart.error;
    for (const MultipartPart &part : multipart.parts) {
        if (!part.fileName)
            recorded.form.emplace_back(part.name, part.data);
    }
}

} // namespace

// Only multipart and url-encoded types are moved aside. Any other Content-Type stays, and the
// library reads that body as usual.
void setAsideFormContentType(httplib::Request &request)
{
    const auto it = request.headers.find(contentTypeHeader);
    if (it == request.headers.end() ||
        !(startsWithIgnoringCase(it->second, "multipart/") ||
          startsWithIgnoringCase(it->second, "application/x-www-form-urlencoded")))
        return;
    // The value is copied first, because erase invalidates `it`.
    const std::string value = it->second;
    request.headers.erase(it);
    request.headers.emplace(setAsideContentTypeHeader, value);
}

// Example: "GET /a?b=1 HTTP/1.1" gives firstSpace 3 and lastSpace 10, so the target starts at 4
// with length 10-3-1=6, "/a?b=1". With a single space, lastSpace equals firstSpace and the target
// runs to the end of the line. With no space, the whole line becomes the method.
RecordedRequest recordPlainRequest(const std::string &head)
{
    RecordedRequest recorded;
    recorded.tls = false;
    const std::string line = head.substr(0, head.find_first_of("\r\n"));
    const size_t firstSpace = line.find(' ');
    const size_t lastSpace = line.rfind(' ');
    recorded.method = line.substr(0, firstSpace);
    if (firstSpace != std::string::npos)
        recorded.target = line.substr(firstSpace + 1, lastSpace > firstSpace ? lastSpace - firstSpace - 1 : std::string::npos);
    const size_t question = recorded.target.find('?');
    recorded.path = recorded.target.substr(0, question);
    if (question != std::string::npos) {
        recorded.query = recorded.target.substr(question + 1);
        recorded.queryFields = decodeFormUrlEncoded(*recorded.query);
    }
    // No percent-decoding is done here, so for a plain request decodedPath is just the raw path.
    recorded.decodedPath = recorded.path;
    for (const auto &[name, value] : headersOfRawHead(head))
        recorded.headers.emplace_back(name, value);
    return recorded;
}

RecordedRequest recordRequest(const httplib::Request &request)
{
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.target = request.target;
    // "/x?" still yields a query that is present but empty, while "/x" yields none.
    const size_t question = request.target.find('?');
    recorded.path = request.target.substr(0, question);
    if (question != std::string::npos) {
        recorded.query = request.target.substr(question + 1);
        recorded.queryFields = decodeFormUrlEncoded(*recorded.query);
    }
    // The decoded path comes from the library's own parsing. Routes match against it.
    recorded.decodedPath = request.path;
    recorded.body = request.body;

    std::string contentType;
    // When more than one header names the content type, the one met last in table order wins.
    for (const auto &[name, value] : request.headers) {
        const bool setAside = equalsIgnoringCase(name, setAsideContentTypeHeader);
        recorded.headers.emplace_back(setAside ? std::string(contentTypeHeader) : name, value);
        if (setAside || equalsIgnoringCase(name, contentTypeHeader))
            contentType = value;
    }
    // The header table is ordered by name ignoring case; keep that order after the rename.
    std::stable_sort(recorded.headers.begin(), recorded.headers.end(), [](const auto &a, const auto &b) {
        return QString::fromStdString(a.first).compare(QString::fromStdString(b.first), Qt::CaseInsensitive) <
               0;
    });

    // Any other content type leaves `form` empty; the body is still kept raw.
    if (startsWithIgnoringCase(contentType, "application/x-www-form-urlencoded"))
        recorded.form = decodeFormUrlEncoded(recorded.body);
    else if (startsWithIgnoringCase(contentType, "multipart/"))
        readMultipart(recorded, contentType);
    return recorded;
}

QJsonObject toJson(const RecordedRequest &request)
{
    QJsonObject object;
    // JSON numbers are doubles, so sequence numbers stay exact up to 2^53.
    object.insert("sequence", static_cast<qint64>(request.sequence));
    object.insert("method", bytesText(request.method));
    object.insert("tls", request.tls);
    object.insert("routed", request.routed);
    object.insert("target", bytesText(request.target));
    object.insert("path", bytesText(request.path));
    // Null when the target had no "?", and a string, possibly empty, when it had one.
    object.insert("query", request.query ? QJsonValue(bytesText(*request.query)) : QJsonValue());
    object.insert("decodedPath", utf8Text(request.decodedPath));
    object.insert("headers", headersJson(request.headers));
    object.insert("body", base64(request.body));
    object.insert("form", fieldsJson(request.form));
    object.insert("queryFields", fieldsJson(request.queryFields));
    QJsonArray parts;
    for (const MultipartPart &part : request.parts)
        parts.append(partJson(part));
    object.insert("parts", parts);
    // The key is left out entirely for a well-formed or non-multipart body.
    if (!request.multipartError.empty())
        object.insert("multipartError", QString::fromStdString(request.multipartError));
    return object;
}

} // namespace orvio::devservice
