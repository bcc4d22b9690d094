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

} // namespace orvio::devservice::connection
