/*
 * Splits a multipart body by walking from one delimiter to the next; each part's header block goes
 * to readHeaders, and describePart then reads the name, filename and content type from those
 * headers. A structural fault stops the parse and returns the parts read so far. A fault found by
 * describePart records only the first message and lets parsing continue.
 */
#include "devservice/Multipart.h"

#include "devservice/HeaderParameters.h"
#include "devservice/Text.h"

namespace orvio::devservice {

namespace {

constexpr std::string_view crlf = "\r\n";

// Reads "Name: value" lines; returns false on a line without a colon.
bool readHeaders(std::string_view block, MultipartPart &part)
{
    while (!block.empty()) {
        const size_t end = block.find(crlf);
        const std::string_view line = block.substr(0, end);
        // A last line without a CRLF is still read.
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + crlf.size());
        const size_t colon = line.find(':');
        // A header line whose colon is at position 0 has an empty name and is rejected too.
        if (colon == std::string_view::npos || colon == 0)
            return false;
        part.headers.emplace_back(std::string(line.substr(0, colon)),
                                  std::string(trimmed(line.substr(colon + 1))));
    }
    return true;
}

// If Content-Disposition appears twice, the later one overwrites the name and filename. Only the
// first error of the whole body is kept.
void describePart(MultipartPart &part, size_t index, std::string &error)
{
    bool hasDisposition = false;
    for (const auto &[name, value] : part.headers) {
        if (equalsIgnoringCase(name, "Content-Disposition")) {
            hasDisposition = true;
            part.name = headerParameter(value, "name").value_or(std::string());
            part.fileName = headerParameter(value, "filename");
            if (!startsWithIgnoringCase(value, "form-data") && error.empty())
                error = "part " + std::to_string(index) + ": Content-Disposition is not form-data";
        } else if (equalsIgnoringCase(name, "Content-Type")) {
            part.contentType = value;
        }
    }
    if (!hasDisposition && error.empty())
        error = "part " + std::to_string(index) + " has no Content-Disposition";
}

} // namespace

MultipartBody parseMultipart(std::string_view body, std::string_view boundary)
{
    MultipartBody result;
    if (boundary.empty()) {
        result.error = "no boundary";
        return result;
    }
    const std::string delimiter = "--" + std::string(boundary);
    const std::string innerDelimiter = std::string(crlf) + delimiter;

    size_t pos;
    // The body either starts right at the delimiter, or has a preamble that ends in CRLF followed
    // by the delimiter.
    if (body.substr(0, delimiter.size()) == delimiter) {
        pos = delimiter.size();
    } else {
        pos = body.find(innerDelimiter);
        if (pos == std::string_view::npos) {
            result.error = "boundary not found";
            return result;
        }
        pos += innerDelimiter.size();
    }

    for (size_t index = 0;; ++index) {
        // Straight after a delimiter, "--" marks the close delimiter; apart from an error, this is
        // the loop's only exit.
        if (body.substr(pos, 2) == "--")
            return result; // close delimiter: anything after it is epilogue
        // Spaces and tabs between the boundary and its line break are skipped.
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t'))
            ++pos;
        if (body.substr(pos, crlf.size()) != crlf) {
            result.error = "part " + std::to_string(index) + ": no line break after the boundary";
            return result;
        }
        pos += crlf.size();

        MultipartPart part;
        size_t contentStart;
        // A blank line right after the boundary line means the part has no headers.
        if (body.substr(pos, crlf.size()) == crlf) {
            contentStart = pos + crlf.size(); // a part without headers
        } else {
            const size_t headersEnd = body.find("\r\n\r\n", pos);
            if (headersEnd == std::string_view::npos) {
                result.error = "part " + std::to_string(index) + ": headers not terminated";
                return result;
            }
            if (!readHeaders(body.substr(pos, headersEnd - pos), part)) {
                result.error = "part " + std::to_string(index) + ": malformed header line";
                return result;
            }
            // The content starts after the four bytes of the blank line that ends the headers.
            contentStart = headersEnd + 4;
        }

        // The CRLF before the next delimiter belongs to that delimiter, not to the data:
        // "--b\r\n\r\nhi\r\n--b--" gives one part with data "hi" and no headers, which
        // describePart reports as having no Content-Disposition.
        const size_t next = body.find(innerDelimiter, contentStart);
        if (next == std::string_view::npos) {
            result.error = "part " + std::to_string(index) + " is not closed by the boundary";
            return result;
        }
        part.data = std::string(body.substr(contentStart, next - contentStart));
        describePart(part, index, result.error);
        result.parts.push_back(std::move(part));
        pos = next + innerDelimiter.size();
    }
}

} // namespace orvio::devservice
