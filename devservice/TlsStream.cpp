/*
 * Adapts one OpenSSL connection to the HTTP library's stream interface. Each read or write first
 * polls the socket with its own timeout, then goes through SSL_read or SSL_write, and the peer and
 * local addresses are read straight from the socket. Between startRecording() and stopRecording(),
 * every decrypted byte handed to the library is also appended to a buffer, so the caller gets back
 * exactly the bytes the library consumed.
 */
#include "devservice/TlsStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace orvio::devservice {

namespace {

using AddressGetter = int (*)(int, sockaddr *, socklen_t *);

// Fills `ip` and `port` from getpeername or getsockname. When the call fails, `ip` is empty and
// `port` is -1.
void addressOf(int socket, AddressGetter getter, std::string &ip, int &port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    ip.clear();
    port = -1;
    if (getter(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    // Sized for the longest IPv6 text. It is zero-filled, so an address family other than IPv4 or
    // IPv6 leaves `ip` empty and `port` at -1.
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
        // The port is stored in network byte order, so the bytes 0x1F 0x90 become 8080.
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

} // namespace

TlsStream::TlsStream(SSL *ssl, int socket, std::chrono::milliseconds readTimeout,
                     std::chrono::milliseconds writeTimeout)
    : ssl_(ssl), socket_(socket), readTimeout_(readTimeout), writeTimeout_(writeTimeout)
{
}

// A poll interrupted by a signal (EINTR) is retried rather than counted as a timeout. The result
// is true only when the socket became ready; a timeout or any other error gives false.
bool TlsStream::waitFor(short events, std::chrono::milliseconds timeout) const
{
    pollfd descriptor{socket_, events, 0};
    for (;;) {
        const int ready = ::poll(&descriptor, 1, static_cast<int>(timeout.count()));
        if (ready >= 0 || errno != EINTR)
            return ready > 0;
    }
}

bool TlsStream::is_readable() const
{
    // Bytes OpenSSL has already decrypted and buffered no longer show on the socket, so polling
    // alone could wait out the timeout on data that is already there.
    return SSL_pending(ssl_) > 0 || waitFor(POLLIN, readTimeout_);
}

bool TlsStream::is_writable() const
{
    return waitFor(POLLOUT, writeTimeout_);
}

ssize_t TlsStream::read(char *ptr, size_t size)
{
    if (!is_readable())
        return -1;
    const int n = SSL_read(ssl_, ptr, static_cast<int>(size));
    // A clean TLS close (close_notify) reads as end of stream (0); every other failure reads as
    // -1.
    if (n <= 0)
        return SSL_get_error(ssl_, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
    // Only bytes actually delivered to the caller are recorded.
    if (recording_)
        recorded_.append(ptr, static_cast<size_t>(n));
    return n;
}

ssize_t TlsStream::write(const char *ptr, size_t size)
{
    if (!is_writable())
        return -1;
    const int n = SSL_write(ssl_, ptr, static_cast<int>(size));
    return n > 0 ? n : -1;
}

void TlsStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    addressOf(socket_, ::getpeername, ip, port);
}

void TlsStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    addressOf(socket_, ::getsockname, ip, port);
}

void TlsStream::startRecording()
{
    recorded_.clear();
    recording_ = true;
}

std::string TlsStream::stopRecording()
{
    recording_ = false;
    std::string recorded;
    // The swap hands the buffer out without copying it and leaves `recorded_` empty for the next
    // recording.
    recorded.swap(recorded_);
    return recorded;
}

} // namespace orvio::devservice
