#pragma once

#include <httplib.h>

#include <functional>
#include <string>

namespace orvio::devservice {

// An HTTPS server on the HTTP library that does its own TLS, for three things
// the library's SSLServer does not give:
// - header values exactly as sent (the library decodes %XX in them, so a
//   Cookie "idToken=a%2Bb" would read as "idToken=a+b");
// - a hook on each request after its head is read and before its body is;
// - idle keep-alive connections that end as soon as the server stops, so the
//   process exits at once on SIGTERM.
class TlsServer : public httplib::Server
{
public:
    using RequestSetup = std::function<void(httplib::Request &request)>;

    TlsServer(const std::string &certFile, const std::string &keyFile);
    ~TlsServer() override;
    TlsServer(const TlsServer &) = delete;
    TlsServer &operator=(const TlsServer &) = delete;

    bool is_valid() const override { return context_ != nullptr; }
    // Called for each request once its head is read; `request.ssl` is set.
    void setRequestSetup(RequestSetup setup) { requestSetup_ = std::move(setup); }
    // Called with the raw head of a request sent as plain HTTP to this HTTPS
    // port; the request is answered 400 and its connection closed.
    using PlainRequestHandler = std::function<void(const std::string &head)>;
    void setPlainRequestHandler(PlainRequestHandler handler) { plainRequestHandler_ = std::move(handler); }

private:
    bool process_and_close_socket(int socket) override;
    // Waits for the next request on a kept-alive connection; false when the
    // client is idle too long or the server is stopping.
    bool awaitNextRequest(SSL *ssl, int socket) const;

    // Reads the head of a plain-HTTP request, reports it and refuses it.
    void refusePlainRequest(int socket) const;

    SSL_CTX *context_ = nullptr;
    RequestSetup requestSetup_;
    PlainRequestHandler plainRequestHandler_;
};

// The header lines of a raw request head ("GET / HTTP/1.1\r\nName: value\r\n...\r\n\r\n"),
// values without their surrounding spaces and tabs, nothing decoded.
httplib::Headers headersOfRawHead(const std::string &head);

} // namespace orvio::devservice
