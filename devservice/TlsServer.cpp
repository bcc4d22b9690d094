#include "devservice/TlsServer.h"

#include "devservice/Connection.h"
#include "devservice/Text.h"
#include "devservice/TlsStream.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace orvio::devservice {

namespace {

// How often an idle connection looks whether the server is stopping.
constexpr int idlePollMs = 50;

void prepareSocket(int socket, std::chrono::seconds timeout)
{
    // Replies go out in several writes (head, body); without this, Nagle's
    // algorithm and the client's delayed ACK hold each reply back by ~40 ms.
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));

    timeval value{};
    value.tv_sec = static_cast<time_t>(timeout.count());
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof(value));
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof(value));
}

} // namespace

httplib::Headers headersOfRawHead(const std::string &head)
{
    httplib::Headers headers;
    size_t start = head.find('\n'); // past the request line
    while (start != std::string::npos) {
        ++start;
        const size_t end = head.find('\n', start);
        std::string_view line(head.data() + start, (end == std::string::npos ? head.size() : end) - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            break; // end of the head
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            headers.emplace(std::string(line.substr(0, colon)), std::string(trimmed(line.substr(colon + 1))));
        start = end;
    }
    return headers;
}

TlsServer::TlsServer(const std::string &certFile, const std::string &keyFile)
{
    // The library's default also sets SO_REUSEPORT, which lets a second service
    // bind a port already in use and share its traffic. Only SO_REUSEADDR here,
    // so a busy port is refused and a restart may reuse a port in TIME_WAIT.
    set_socket_options([](int socket) {
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    });
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    if (!context)
        return;
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(context, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context) != 1) {
        SSL_CTX_free(context);
        return;
    }
    context_ = context;
}

TlsServer::~TlsServer()
{
    if (context_)
        SSL_CTX_free(context_);
}

bool TlsServer::awaitNextRequest(SSL *ssl, int socket) const
{
    if (SSL_pending(ssl) > 0)
        return true;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    while (svr_sock_ != INVALID_SOCKET) {
        pollfd descriptor{socket, POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, idlePollMs);
        if (ready > 0)
            return true; // data, or the client closing: the next read tells which
        if (ready < 0 && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            return false;
    }
    return false;
}

void TlsServer::refusePlainRequest(int socket) const
{
    constexpr size_t headLimit = 16 * 1024;
    std::string head;
    char buffer[2048];
    while (head.size() < headLimit && head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        head.append(buffer, static_cast<size_t>(got));
    }
    head = head.substr(0, head.find("\r\n\r\n"));
    if (plainRequestHandler_)
        plainRequestHandler_(head);
    static const std::string reply = "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\n"
                                     "Content-Length: 33\r\nConnection: close\r\n\r\n"
                                     "This service speaks HTTPS only.\r\n";
    [[maybe_unused]] const ssize_t sent = ::send(socket, reply.data(), reply.size(), MSG_NOSIGNAL);
}

bool TlsServer::process_and_close_socket(int socket)
{
    prepareSocket(socket, std::chrono::seconds(read_timeout_sec_));
    // A TLS connection opens with a handshake record (0x16); a request line
    // opens with a method's capital letter: plain HTTP, logged and refused.
    char first = 0;
    if (::recv(socket, &first, 1, MSG_PEEK) == 1 && first >= 'A' && first <= 'Z') {
        refusePlainRequest(socket);
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return false;
    }
    SSL *ssl = SSL_new(context_);
    bool ok = ssl && SSL_set_fd(ssl, socket) == 1 && SSL_accept(ssl) == 1;
    if (ok) {
        TlsStream stream(ssl, socket, std::chrono::seconds(read_timeout_sec_),
                         std::chrono::seconds(write_timeout_sec_));
        for (size_t left = keep_alive_max_count_; left > 0 && awaitNextRequest(ssl, socket); --left) {
            bool connectionClosed = false;
            stream.startRecording();
            ok = process_request(stream, left == 1, connectionClosed, [&](httplib::Request &request) {
                request.ssl = ssl;
                request.headers = headersOfRawHead(stream.stopRecording());
                if (requestSetup_)
                    requestSetup_(request);
            });
            if (!ok || connectionClosed || connection::closingAfterAnswer(ssl))
                break;
        }
        if (ok)
            SSL_shutdown(ssl); // close_notify; the client's answer is not awaited
    }
    if (ssl)
        SSL_free(ssl);
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    return ok;
}

} // namespace orvio::devservice
