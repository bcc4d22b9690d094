/*
 * Case-insensitive ASCII comparisons, and trimming of spaces and tabs, on string views.
 */
#include "devservice/Text.h"

#include <cctype>

namespace orvio::devservice {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // The cast is needed because passing tolower a negative char is undefined.
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The size check comes first, so a prefix match then means full equality.
    return a.size() == b.size() && startsWithIgnoringCase(a, b);
}

// Returns a view into the caller's text, which must outlive the result.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace orvio::devservice
