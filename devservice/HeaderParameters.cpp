/*
 * Walks the ";"-separated parameters that follow a header's leading value and returns the value of
 * the first one whose key matches. Quoted values are read up to the closing quote, and unquoted
 * values are trimmed.
 */
#include "devservice/HeaderParameters.h"

#include "devservice/Text.h"

namespace orvio::devservice {

std::optional<std::string> headerParameter(std::string_view headerValue, std::string_view name)
{
    // The leading value ("form-data", "multipart/form-data") is never quoted.
    size_t pos = headerValue.find(';');
    while (pos != std::string_view::npos && pos < headerValue.size()) {
        ++pos; // past ';'
        // If a ";" comes before any "=", the parameter has no value, and the scan moves on to that
        // ";".
        const size_t equals = headerValue.find_first_of("=;", pos);
        if (equals == std::string_view::npos || headerValue[equals] == ';') {
            // When no "=" or ";" remains, pos becomes npos and the loop ends.
            pos = equals; // a bare parameter without a value
            continue;
        }
        const std::string_view key = trimmed(headerValue.substr(pos, equals - pos));
        pos = equals + 1;
        while (pos < headerValue.size() && (headerValue[pos] == ' ' || headerValue[pos] == '\t'))
            ++pos;
        std::string value;
        if (pos < headerValue.size() && headerValue[pos] == '"') {
            ++pos;
            while (pos < headerValue.size() && headerValue[pos] != '"') {
                // A backslash makes the next character literal: "a\"b" gives a"b. A backslash as
                // the last character is kept.
                if (headerValue[pos] == '\\' && pos + 1 < headerValue.size())
                    ++pos;
                value.push_back(headerValue[pos++]);
            }
            // Anything between the closing quote and the next ";" is ignored. Without a closing
            // quote, pos is already at the end, so the search gives npos.
            pos = headerValue.find(';', pos);
        } else {
            const size_t end = headerValue.find(';', pos);
            // substr clamps the length when there is no further ';'.
            value = std::string(trimmed(headerValue.substr(pos, end - pos)));
            pos = end;
        }
        // Keys are compared after trimming, and the first match wins over any later repeat of the
        // same name.
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return std::nullopt;
}

} // namespace orvio::devservice
