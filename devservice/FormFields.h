#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvio::devservice {

// Name/value pairs in the order they were sent; a repeated name stays repeated.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// Decodes one component of an application/x-www-form-urlencoded text: "+" is a
// space and %XX the byte XX. A "%" not followed by two hex digits stays as it is.
std::string decodeFormComponent(std::string_view text);

// Splits "a=1&b=2" on "&" and each pair on its first "=", decoding both sides.
// Empty pairs ("a=1&&b=2") are skipped; a pair without "=" has an empty value.
FormFields decodeFormUrlEncoded(std::string_view text);

} // namespace orvio::devservice
