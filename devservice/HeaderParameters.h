#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvio::devservice {

// Reads the parameter `name` (ASCII case ignored) of a header value such as
// `form-data; name="file"; filename="a.jpg"` or `multipart/form-data; boundary=xyz`.
// Quoted values lose their quotes and backslash escapes. Nothing when absent.
std::optional<std::string> headerParameter(std::string_view headerValue, std::string_view name);

} // namespace orvio::devservice
