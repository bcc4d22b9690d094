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

// The SSL object's slot that marks a connection to close after its answer.
int closeMarkIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

} // namespace

void closeAfterAnswer(const httplib::Request &request)
{
    static int mark = 1;
    // The library hands the connection out read-only; the mark is ours alone
    // (read back by TlsServer), nothing of the library's state changes.
    if (request.ssl)
        SSL_set_ex_data(const_cast<SSL *>(request.ssl), closeMarkIndex(), &mark);
}

bool closingAfterAnswer(SSL *ssl)
{
    return ssl && SSL_get_ex_data(ssl, closeMarkIndex()) != nullptr;
}

void drop(const httplib::Request &request)
{
    const int fd = socketOf(request);
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

bool write(const httplib::Request &request, const char *data, size_t size)
{
    size_t written = 0;
    // The handler runs on the connection's own thread, while the library waits
    // for it: nothing else writes to the session meanwhile.
    return request.ssl && SSL_write_ex(const_cast<SSL *>(request.ssl), data, size, &written) == 1 &&
           written == size;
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
