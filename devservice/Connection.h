#pragma once

#include <string_view>

namespace httplib {
struct Request;
}

namespace orvio::devservice {

// Reaches below the HTTP library to the TLS connection a request came on, for
// the answers the library cannot give: no answer at all, or raw bytes.
namespace connection {

// Shuts the connection down in both directions: the client sees it closed with
// no HTTP reply. Whatever the library writes afterwards goes nowhere.
void drop(const httplib::Request &request);

// True when the client has closed or reset its side (it gave up waiting).
bool peerHasGone(const httplib::Request &request);

// Writes `bytes` on the TLS connection as they are; false when not all were written.
bool writeRaw(const httplib::Request &request, std::string_view bytes);

} // namespace connection
} // namespace orvio::devservice
