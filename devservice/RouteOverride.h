#pragma once

#include <QByteArray>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvio::devservice {

// What a test asks the service to do instead of (or before) a route's own answer.
// Posted to "/__dev/override" as JSON with these keys:
//   method, path            required; path is matched without the query, raw or decoded;
//                           a path ending in "*" matches every path that begins with
//                           what comes before it (all the segments of a stream)
//   status                  0 or absent: the route answers as usual (after the delay)
//   body, contentType       the answer with `status`; an empty body sends no content type
//   bodyBase64              the body as base64, for bytes that are no text (an image);
//                           replaces `body`
//   repeat                  the body is sent this many times over, one after the other
//                           (default 1), streamed: a test asks for an answer of any size
//                           without sending it or the service holding it whole
//   chunked                 the body goes in chunks, with no Content-Length ahead of it
//   headers                 extra reply headers with `status` (an object of name: text)
//   delayMs                 wait this long before answering (or dropping)
//   stall                   hold the request and never answer, until the client goes away
//   closeConnection         drop the connection without any HTTP reply
//   closeAfterAnswer        answer, then close the kept-alive connection (TLS close_notify
//                           and FIN) without having said "Connection: close", as a service
//                           ending an idle connection does; the client's next request
//                           written to it meets a dead connection
//   closeBeforeBody         close the connection as soon as the request's head is read,
//                           before its body: the client cannot write the rest of it (the
//                           request is not logged, it never arrived whole)
//   times                   how many matching requests it serves; -1 (default) for all
//   trickleMs               with `status`: the answer (status line, headers, body) is
//                           written one byte every trickleMs ms, then the connection
//                           ends; a slow server, for the client's time-outs
//   trickleBodyOnly         with trickleMs: the head goes at once, only the body trickles
struct RouteOverride
{
    std::string method;
    std::string path;
    int status = 0;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    static constexpr qint64 kMaxBodyBytes = qint64(4) << 30; // the body times `repeat`
    qint64 repeat = 1;
    bool chunked = false;
    int delayMs = 0;
    bool stall = false;
    bool closeConnection = false;
    bool closeAfterAnswer = false;
    bool closeBeforeBody = false;
    int times = -1;
    int trickleMs = 0;
    bool trickleBodyOnly = false;

    // Reads the JSON form; on a malformed or invalid one returns nothing and says why in `error`.
    static std::optional<RouteOverride> fromJson(const QByteArray &json, std::string &error);
};

} // namespace orvio::devservice
