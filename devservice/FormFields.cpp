/*
 * Decodes application/x-www-form-urlencoded text. decodeFormUrlEncoded cuts the text into pairs,
 * and decodeFormComponent turns "+" and %XX escapes back into bytes on each side, with hexValue
 * checking the digits.
 */
#include "devservice/FormFields.h"

namespace orvio::devservice {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string decodeFormComponent(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            decoded.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            decoded.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(c);
        }
    }
    return decoded;
}

FormFields decodeFormUrlEncoded(std::string_view text)
{
    FormFields fields;
    size_t start = 0;
    // Using <= also visits the empty piece after a trailing "&", and handles empty text in one
    // pass; both pieces are empty and are skipped, so "" yields no fields.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            // Only the first "=" splits the pair, so "a=b=c" gives the name "a" and the value
            // "b=c".
            const size_t equals = pair.find('=');
            if (equals == std::string_view::npos)
                fields.emplace_back(decodeFormComponent(pair), std::string());
            else
                fields.emplace_back(decodeFormComponent(pair.substr(0, equals)),
                                    decodeFormComponent(pair.substr(equals + 1)));
        }
        start = end + 1;
    }
    return fields;
}

} // namespace orvio::devservice
