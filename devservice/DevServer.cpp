#include "devservice/DevServer.h"

#include "devservice/Connection.h"
#include "devservice/ControlRoutes.h"
#include "devservice/TlsServer.h"
#include "devservice/routes/Routes.h"

#include <httplib.h>

namespace orvio::devservice {

namespace {

constexpr char host[] = "127.0.0.1";
// Stalled and delayed requests each hold a thread; leave room for many.
constexpr size_t handlerThreads = 64;
constexpr size_t keepAliveRequests = 1000;

void answerNotFound(httplib::Response &response)
{
    response.status = 404;
    response.set_content(R"({"error":"not found"})", "application/json");
}

// Sends `body` `repeat` times over as the answer: with a Content-Length, or
// in chunks without one. The body is never built whole: one block of whole
// copies of it (about 64 KiB) is written again and again.
void streamRepeatedBody(httplib::Response &response, const RouteOverride &routeOverride)
{
    const std::string &body = routeOverride.body;
    auto block = std::make_shared<std::string>();
    do
        block->append(body);
    while (block->size() < 64 * 1024 && qint64(block->size() / body.size()) < routeOverride.repeat);
    const size_t total = body.size() * size_t(routeOverride.repeat);
    // At `offset` the stream goes on as the block does from offset % body size.
    auto write = [block, total, bodySize = body.size()](size_t offset, httplib::DataSink &sink) {
        if (offset >= total) {
            sink.done();
            return true;
        }
        const size_t from = offset % bodySize;
        return sink.write(block->data() + from, std::min(block->size() - from, total - offset));
    };
    if (routeOverride.chunked)
        response.set_chunked_content_provider(routeOverride.contentType, write);
    else
        response.set_content_provider(total, routeOverride.contentType,
                                      [write](size_t offset, size_t, httplib::DataSink &sink) mutable {
                                          return write(offset, sink);
                                      });
}

// The head of an override's answer as the service writes it itself: its status
// (no reason phrase), its content type and length, its extra headers, and
// "Connection: close" (the connection ends with it).
std::string rawHead(const RouteOverride &routeOverride, size_t bodySize)
{
    std::string head = "HTTP/1.1 " + std::to_string(routeOverride.status) + " \r\n";
    if (bodySize > 0)
        head += "Content-Type: " + routeOverride.contentType + "\r\n";
    head += "Content-Length: " + std::to_string(bodySize) + "\r\n";
    for (const auto &[name, value] : routeOverride.headers)
        head += name + ": " + value + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

} // namespace

DevServer::DevServer(ServerOptions options) : options_(std::move(options))
{
    context_.dataDir = options_.dataDir;
}

DevServer::~DevServer() = default;

bool DevServer::bind(std::string &error)
{
    if (!options_.logFile.empty() && !log_.mirrorToFile(options_.logFile)) {
        error = "cannot open the log file " + options_.logFile;
        return false;
    }
    server_ = std::make_unique<TlsServer>(options_.certFile, options_.keyFile);
    if (!server_->is_valid()) {
        error = "cannot load the certificate " + options_.certFile + " or its key " + options_.keyFile;
        return false;
    }
    server_->new_task_queue = [] { return new httplib::ThreadPool(handlerThreads); };
    // Like a production front end, a kept-alive connection serves many requests
    // (the library's default of 5 would make every client look wasteful).
    server_->set_keep_alive_max_count(keepAliveRequests);

    if (options_.port == 0) {
        context_.port = server_->bind_to_any_port(host);
        if (context_.port <= 0) {
            error = "cannot bind a port on 127.0.0.1";
            return false;
        }
    } else if (server_->bind_to_port(host, options_.port)) {
        context_.port = options_.port;
    } else {
        error = "cannot bind 127.0.0.1:" + std::to_string(options_.port);
        return false;
    }

    registerAllRoutes(router_, context_);
    registerControlRoutes(*server_, log_, overrides_);

    server_->setPlainRequestHandler([this](const std::string &head) { log_.append(recordPlainRequest(head)); });
    server_->setRequestSetup([this](httplib::Request &request) {
        if (isControlPath(request.path))
            return;
        setAsideFormContentType(request);
        // The head is read, the body not yet: the one moment to cut a request short.
        const std::string rawPath = request.target.substr(0, request.target.find('?'));
        if (overrides_.takeClosingBeforeBody(request.method, rawPath, request.path))
            connection::drop(request);
    });
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        handle(request, response);
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Patch(".*", handler);
    server_->Delete(".*", handler);
    server_->Options(".*", handler);
    return true;
}

bool DevServer::run()
{
    return server_ && server_->listen_after_bind();
}

void DevServer::stop()
{
    stopSignal_.raise();
    if (server_)
        server_->stop();
}

void DevServer::handle(const httplib::Request &request, httplib::Response &response)
{
    if (isControlPath(request.path)) { // an unknown control route: not the client's traffic
        answerNotFound(response);
        return;
    }
    RecordedRequest recorded = recordRequest(request);
    const std::uint64_t sequence = log_.append(recorded);

    const std::optional<RouteOverride> routeOverride =
        overrides_.take(recorded.method, recorded.path, recorded.decodedPath);
    if (routeOverride && applyOverride(*routeOverride, request, response))
        return;
    if (!router_.dispatch(request, recorded, response)) {
        log_.markUnrouted(sequence);
        answerNotFound(response);
    }
}

bool DevServer::applyOverride(const RouteOverride &routeOverride, const httplib::Request &request,
                              httplib::Response &response)
{
    if (routeOverride.stall || routeOverride.delayMs > 0) {
        const std::optional<std::chrono::milliseconds> duration =
            routeOverride.stall ? std::nullopt
                                : std::optional(std::chrono::milliseconds(routeOverride.delayMs));
        const bool waitedInFull =
            stopSignal_.wait(duration, [&request] { return connection::peerHasGone(request); });
        if (!waitedInFull) {
            connection::drop(request);
            return true;
        }
    }
    if (routeOverride.closeConnection) {
        connection::drop(request);
        return true;
    }
    if (routeOverride.closeAfterAnswer)
        connection::closeAfterAnswer(request);
    if (routeOverride.status == 0)
        return false;
    if (routeOverride.trickleMs > 0) {
        trickleAnswer(routeOverride, request);
        return true;
    }
    response.status = routeOverride.status;
    // After a 101 the connection would belong to another protocol: a client
    // never reads a body there, so the connection ends with this reply.
    if (routeOverride.status == 101)
        response.set_header("Connection", "close");
    for (const auto &[name, value] : routeOverride.headers)
        response.set_header(name, value);
    if (!routeOverride.body.empty() && (routeOverride.repeat > 1 || routeOverride.chunked))
        streamRepeatedBody(response, routeOverride);
    else if (!routeOverride.body.empty())
        response.set_content(routeOverride.body, routeOverride.contentType);
    return true;
}

void DevServer::trickleAnswer(const RouteOverride &routeOverride, const httplib::Request &request)
{
    const std::string &body = routeOverride.body;
    const size_t bodySize = body.size() * size_t(routeOverride.repeat);
    const std::string head = rawHead(routeOverride, bodySize);
    const size_t total = head.size() + bodySize;
    size_t next = 0;
    if (routeOverride.trickleBodyOnly) {
        if (!connection::write(request, head.data(), head.size())) {
            connection::drop(request);
            return;
        }
        next = head.size();
    }
    const std::chrono::milliseconds pause(routeOverride.trickleMs);
    for (bool first = next == 0; next < total; ++next, first = false) {
        // Stops when the client gives up (its time-out) or the service stops.
        if (!first && !stopSignal_.wait(pause, [&request] { return connection::peerHasGone(request); }))
            break;
        const char byte = next < head.size() ? head[next] : body[(next - head.size()) % body.size()];
        if (!connection::write(request, &byte, 1))
            break;
    }
    // Whatever the library writes after this goes nowhere.
    connection::drop(request);
}

} // namespace orvio::devservice
