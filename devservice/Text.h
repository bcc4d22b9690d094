#pragma once

#include <string_view>

namespace orvio::devservice {

// True when `text` starts with `prefix`, ignoring ASCII case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
// True when both texts are equal, ignoring ASCII case (header names).
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// `text` without leading and trailing spaces and tabs.
std::string_view trimmed(std::string_view text);

} // namespace orvio::devservice
