#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvio::devservice {

// One part of a multipart/form-data body, as sent.
struct MultipartPart
{
    std::vector<std::pair<std::string, std::string>> headers;
    std::string name;                    // Content-Disposition name
    std::optional<std::string> fileName; // Content-Disposition filename, when given
    std::string contentType;             // the part's Content-Type, empty when not sent
    std::string data;                    // the part's bytes
};

struct MultipartBody
{
    std::vector<MultipartPart> parts;
    // Empty for a well-formed body; otherwise what is wrong with it. The parts
    // read before the fault are kept, so a test can see how far the body went.
    std::string error;
};

// Splits a multipart body by its boundary (RFC 2046 / RFC 7578). The parser is
// strict on purpose: the log exists to catch clients that send malformed bodies.
MultipartBody parseMultipart(std::string_view body, std::string_view boundary);

} // namespace orvio::devservice
