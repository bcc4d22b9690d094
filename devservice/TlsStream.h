#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

namespace orvio::devservice {

// One TLS connection as the HTTP library's stream, which can also record the
// bytes it reads: the request head exactly as the client sent it.
class TlsStream : public httplib::Stream
{
public:
    TlsStream(SSL *ssl, int socket, std::chrono::milliseconds readTimeout,
              std::chrono::milliseconds writeTimeout);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    int socket() const override { return socket_; }

    // Forgets what was recorded and records what is read from now on.
    void startRecording();
    // Stops recording and hands over the bytes read since startRecording().
    std::string stopRecording();

private:
    bool waitFor(short events, std::chrono::milliseconds timeout) const;

    SSL *ssl_;
    int socket_;
    std::chrono::milliseconds readTimeout_;
    std::chrono::milliseconds writeTimeout_;
    bool recording_ = false;
    std::string recorded_;
};

} // namespace orvio::devservice
