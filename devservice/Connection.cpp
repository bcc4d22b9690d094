#include "devservice/Connection.h"

#include <httplib.h>

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

namespace orvio::devservice::connection {

namespace {

int socketOf(const httplib::Request &request)
{
    return request.ssl ? SSL_get_fd(request.ssl) : -1;
}

} // namespace

void drop(const httplib::Request &request)
{
    const int fd = socketOf(request);
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

bool peerHasGone(const httplib::Request &request)
{
    const int fd = socketOf(request);
    if (fd < 0)
        return true;
    pollfd descriptor{fd, POLLRDHUP, 0};
    if (::poll(&descriptor, 1, 0) < 0)
        return false;
    return (descriptor.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

bool writeRaw(const httplib::Request &request, std::string_view bytes)
{
    if (!request.ssl)
        return false;
    // The request only lends the connection as const; it is ours for the
    // duration of the handler, on the handler's own thread.
    SSL *ssl = const_cast<SSL *>(request.ssl);
    size_t written = 0;
    while (written < bytes.size()) {
        const int n = SSL_write(ssl, bytes.data() + written, static_cast<int>(bytes.size() - written));
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

} // namespace orvio::devservice::connection
