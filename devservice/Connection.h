#pragma once

#include <openssl/types.h>

#include <cstddef>

namespace httplib {
struct Request;
}

namespace orvio::devservice {

// Reaches below the HTTP library to the TLS connection a request came on, for
// what the library cannot do: give no answer at all, or notice a client that left.
namespace connection {

// Shuts the connection down in both directions: the client sees it closed with
// no HTTP reply. Whatever the library writes afterwards goes nowhere.
void drop(const httplib::Request &request);

// Marks the connection to be closed once this request's answer is written, without
// a "Connection: close" in the answer: the client believes it may reuse it.
void closeAfterAnswer(const httplib::Request &request);
// True when closeAfterAnswer() marked the connection of `ssl`.
bool closingAfterAnswer(SSL *ssl);

// Writes `size` bytes on the connection's TLS session as they stand, below the
// HTTP library (an answer the service writes itself). False when they could not
// all be written (the client has gone).
bool write(const httplib::Request &request, const char *data, size_t size);

// True when the client has closed or reset its side (it gave up waiting).
bool peerHasGone(const httplib::Request &request);

} // namespace connection
} // namespace orvio::devservice
