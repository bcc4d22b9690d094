/*
 * Reads JSON bytes token by token through a pointer pair, checking each scalar itself and handing
 * an array or dictionary to QJsonDocument only after its bytes have been checked here. Callers
 * drive it: peek() shows the next value's first byte, enterObject/nextKey or
 * enterArray/nextElement walk a container, and readScalar, readValue or skip consume one value.
 * m_depth counts open containers; it grows on entry and shrinks when nextKey or nextElement
 * consumes the closing bracket. Every refusal goes through fail(), whose flag makes peek and atEnd
 * report no more data.
 */
#include "toolkit/WJJsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <cstring>

QJsonValue WJReadValue::toJsonValue() const
{
    switch (m_type) {
    case QJsonValue::String:
        return QJsonValue(m_string);
    case QJsonValue::Double:
        // The integer form is used when readNumber found the number integral and within 64 bits,
        // otherwise the double.
        return m_isInteger ? QJsonValue(m_integer) : QJsonValue(m_number);
    case QJsonValue::Bool:
        return QJsonValue(m_flag);
    case QJsonValue::Null:
        return QJsonValue(QJsonValue::Null);
    case QJsonValue::Array:
    case QJsonValue::Object:
        // Set by readValue from QJsonDocument's decoding of the container's bytes.
        return m_json;
    default:
        // A value that was never read keeps Undefined.
        return QJsonValue(QJsonValue::Undefined);
    }
}

// The bytes are not owned: they must outlive the reader, and keys and spans it hands out point
// into them.
WJJsonReader::WJJsonReader(QByteArrayView bytes) : m_pos(bytes.data()), m_end(bytes.data() + bytes.size()) {}

// Returning false lets every reading method end with `return fail();`.
bool WJJsonReader::fail()
{
    m_failed = true;
    return false;
}

void WJJsonReader::skipBlanks()
{
    // The four blanks JSON allows between tokens.
    while (m_pos < m_end && (*m_pos == ' ' || *m_pos == '\n' || *m_pos == '\r' || *m_pos == '\t'))
        ++m_pos;
}

char WJJsonReader::peek()
{
    skipBlanks();
    // The same '\0' stands for end of data, for a sticky failure and for a raw NUL byte, which no
    // reading method here accepts as the start of a value.
    return m_failed || m_pos == m_end ? '\0' : *m_pos;
}

bool WJJsonReader::atEnd()
{
    skipBlanks();
    return !m_failed && m_pos == m_end;
}

bool WJJsonReader::arrayStartsWithObject()
{
    if (peek() != '[')
        return false;
    // peek() left m_pos on the '[', so the scan starts just after it and moves only a local
    // pointer.
    const char *p = m_pos + 1;
    while (p < m_end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
        ++p;
    return p < m_end && *p == '{';
}

bool WJJsonReader::enterObject()
{
    // The depth is counted before the check, so the 65th nested opening fails.
    if (peek() != '{' || ++m_depth > kMaxDepth)
        return fail();
    ++m_pos;
    return true;
}

bool WJJsonReader::enterArray()
{
    if (peek() != '[' || ++m_depth > kMaxDepth)
        return fail();
    ++m_pos;
    return true;
}

bool WJJsonReader::nextKey(bool &first, QByteArrayView &key)
{
    const char c = peek();
    if (m_failed)
        return false;
    // An empty dictionary "{}" ends on the first call.
    if (c == '}' && first) {
        ++m_pos;
        --m_depth;
        return false;
    }
    // After a member only ',' or '}' may follow.
    if (!first) {
        if (c == '}') {
            ++m_pos;
            --m_depth;
            return false;
        }
        if (c != ',')
            return fail();
        ++m_pos;
        skipBlanks();
    }
    first = false;
    // Blanks were skipped already, by peek() for the first member or by the call after the comma.
    if (m_pos == m_end || *m_pos != '"')
        return fail();
    // Keys are plain printable ASCII here: one with an escape or another byte
    // is left to QJsonDocument.
    const char *start = ++m_pos;
    while (m_pos < m_end && *m_pos != '"') {
        const char k = *m_pos;
        // With a signed char a byte above 127 is negative and fails the first test, with an
        // unsigned char the second; either way the key is refused.
        if (k < 0x20 || k > 0x7e || k == '\\')
            return fail();
        ++m_pos;
    }
    if (m_pos == m_end)
        return fail();
    // Since escapes are refused, these bytes are the key's text as it stands.
    key = QByteArrayView(start, m_pos - start);
    ++m_pos;
    // Blanks are allowed between the key and the ':'.
    if (peek() != ':')
        return fail();
    ++m_pos;
    return true;
}

bool WJJsonReader::nextElement(bool &first)
{
    const char c = peek();
    if (m_failed)
        return false;
    // Reaching the end of the data inside an array, as in "[1", fails here.
    if (c == '\0')
        return fail();
    // ']' closes the array both right after '[' and after an element.
    if (c == ']') {
        ++m_pos;
        --m_depth;
        return false;
    }
    if (!first) {
        if (c != ',')
            return fail();
        ++m_pos;
        // "[1,]" is no array: after a comma an element must follow.
        if (peek() == ']')
            return fail();
    }
    first = false;
    // On true m_pos sits on the element's first byte, for the caller to read it.
    return !m_failed && m_pos < m_end;
}

bool WJJsonReader::readLiteral(const char *word, qsizetype size)
{
    // The length test comes first, so a truncated "tru" at the end fails without reading past
    // m_end.
    if (m_end - m_pos < size || std::memcmp(m_pos, word, size_t(size)) != 0)
        return fail();
    m_pos += size;
    return true;
}

namespace {
// The value of one hex digit, -1 for any other character.
int hexDigit(char c)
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

// With a null `text` the string is checked but no QString is built; m_pos must be on the opening
// quote, which peek() in every caller ensures.
bool WJJsonReader::readString(QString *text)
{
    if (m_pos == m_end || *m_pos != '"')
        return fail();
    const char *start = ++m_pos;
    // Most texts are plain ASCII without escapes: one pass, one copy.
    while (m_pos < m_end) {
        const unsigned char c = static_cast<unsigned char>(*m_pos);
        if (c == '"') {
            if (text)
                *text = QString::fromLatin1(start, m_pos - start);
            ++m_pos;
            return true;
        }
        if (c == '\\' || c >= 0x80 || c == 0)
            break;
        ++m_pos;
    }
    if (m_pos == m_end)
        return fail();

    // Slow path: the ASCII prefix already passed is copied as units, and 256 inline units keep
    // shorter texts off the heap.
    QVarLengthArray<char16_t, 256> units;
    for (const char *p = start; p < m_pos; ++p)
        units.append(char16_t(static_cast<unsigned char>(*p)));
    // Resumes at the byte that stopped the fast path.
    while (m_pos < m_end) {
        const unsigned char c = static_cast<unsigned char>(*m_pos);
        if (c == '"') {
            ++m_pos;
            if (text)
                *text = QString(reinterpret_cast<const QChar *>(units.constData()), units.size());
            return true;
        }
        if (c == 0)
            return fail();
        if (c == '\\') {
            // A backslash needs its escape character after it.
            if (m_end - m_pos < 2)
                return fail();
            const char e = m_pos[1];
            m_pos += 2;
            switch (e) {
            case '"':
                units.append(u'"');
                break;
            case '\\':
                units.append(u'\\');
                break;
            case '/':
                units.append(u'/');
                break;
            case 'b':
                units.append(u'\b');
                break;
            case 'f':
                units.append(u'\f');
                break;
            case 'n':
                units.append(u'\n');
                break;
            case 'r':
                units.append(u'\r');
                break;
            case 't':
                units.append(u'\t');
                break;
            case 'u': {
                if (m_end - m_pos < 4)
                    return fail();
                int unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexDigit(m_pos[i]);
                    if (digit < 0)
                        return fail();
                    // Example: "00e9" gives 0, 0, 14, then 14*16+9 = 233, the unit U+00E9.
                    unit = unit * 16 + digit;
                }
                m_pos += 4;
                // Each escape is one UTF-16 unit, a surrogate as it stands
                // (paired or not), as QJsonDocument keeps it.
                units.append(char16_t(unit));
                break;
            }
            default:
                return fail();
            }
            continue;
        }
        if (c < 0x80) {
            units.append(char16_t(c));
            ++m_pos;
            continue;
        }
        // Well-formed UTF-8 only (no overlong forms, no surrogates, nothing
        // above U+10FFFF): QJsonDocument refuses the others.
        int length;
        char32_t code;
        char32_t minimum;
        // The lead byte gives the length and its payload bits: for C3 A9, length 2 and code 0x03,
        // then (0x03<<6)|0x29 = 0xE9.
        if ((c & 0xe0) == 0xc0) {
            length = 2;
            code = c & 0x1f;
            minimum = 0x80;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3;
            code = c & 0x0f;
            minimum = 0x800;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4;
            code = c & 0x07;
            minimum = 0x10000;
        } else {
            return fail();
        }
        // The whole sequence must lie within the data.
        if (m_end - m_pos < length)
            return fail();
        for (int i = 1; i < length; ++i) {
            const unsigned char next = static_cast<unsigned char>(m_pos[i]);
            if ((next & 0xc0) != 0x80)
                return fail();
            code = (code << 6) | (next & 0x3f);
        }
        // An overlong form such as C0 80 decodes to 0, below its minimum 0x80, and is refused.
        if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return fail();
        m_pos += length;
        // Above the BMP the code goes out as a surrogate pair: U+1F600 gives 0xF600, so
        // 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
        if (code >= 0x10000) {
            units.append(char16_t(0xd800 + ((code - 0x10000) >> 10)));
            units.append(char16_t(0xdc00 + ((code - 0x10000) & 0x3ff)));
        } else {
            units.append(char16_t(code));
        }
    }
    // The data ended before a closing quote.
    return fail();
}

// The grammar is checked with a local pointer, and m_pos moves only once the whole number matched.
bool WJJsonReader::readNumber(WJReadValue &value)
{
    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    const char *start = m_pos;
    const char *p = m_pos;
    auto digits = [&] {
        const char *from = p;
        while (p < m_end && *p >= '0' && *p <= '9')
            ++p;
        return p > from;
    };
    if (p < m_end && *p == '-')
        ++p;
    // A leading 0 is the whole integer part.
    if (p < m_end && *p == '0')
        ++p;
    else if (!digits())
        return fail();
    bool plainInteger = true;
    if (p < m_end && *p == '.') {
        ++p;
        plainInteger = false;
        if (!digits())
            return fail();
    }
    if (p < m_end && (*p == 'e' || *p == 'E')) {
        ++p;
        plainInteger = false;
        if (p < m_end && (*p == '+' || *p == '-'))
            ++p;
        if (!digits())
            return fail();
    }
    // A digit right after "0" ("01") is no number.
    if (p < m_end && *p >= '0' && *p <= '9')
        return fail();
    // The number is accepted; later conversions read the span from start to p.
    m_pos = p;
    value.m_type = QJsonValue::Double;
    // As QJsonDocument: an integer that fits in 64 bits is kept exactly;
    // any other number is read as a double, kept as an integer when it is
    // integral and fits in 64 bits.
    if (plainInteger) {
        qint64 integer = 0;
        // "9223372036854775808" overflows qint64 and falls to the double path, where 2^63 is not
        // below twoTo63 and so stays a double.
        const auto [end, error] = std::from_chars(start, p, integer);
        if (error == std::errc() && end == p) {
            value.m_integer = integer;
            value.m_number = double(integer);
            value.m_isInteger = true;
            return true;
        }
    }
    double number = 0;
    const auto [end, error] = std::from_chars(start, p, number);
    // A number beyond a double's range, such as "1e400", is refused.
    if (error != std::errc() || end != p || !std::isfinite(number))
        return fail();
    value.m_number = number;
    constexpr double twoTo63 = 9223372036854775808.0;
    // For "4.2e7" the double 42000000.0 is integral and kept as integer 42000000 as well; "1.5"
    // stays a double.
    if (std::trunc(number) == number && number >= -twoTo63 && number < twoTo63) {
        value.m_integer = qint64(number);
        value.m_isInteger = true;
    }
    return true;
}

bool WJJsonReader::readScalar(WJReadValue &value)
{
    // Cleared so that no field of an earlier read survives into this one.
    value = WJReadValue();
    switch (peek()) {
    case '"':
        value.m_type = QJsonValue::String;
        return readString(&value.m_string);
    case 't':
        value.m_type = QJsonValue::Bool;
        value.m_flag = true;
        // The fields are set before the literal is checked; if the check fails, the sticky failure
        // makes the value of no use anyway.
        return readLiteral("true", 4);
    case 'f':
        value.m_type = QJsonValue::Bool;
        return readLiteral("false", 5);
    case 'n':
        value.m_type = QJsonValue::Null;
        return readLiteral("null", 4);
    case '-':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
        return readNumber(value);
    default:
        return fail();
    }
}

// A container is first checked and passed over by skip(), then its exact bytes are decoded by
// QJsonDocument.
bool WJJsonReader::readValue(WJReadValue &value)
{
    const char c = peek();
    if (c != '{' && c != '[')
        return readScalar(value);
    QByteArrayView span;
    if (!skip(&span))
        return false;
    value = WJReadValue();
    // The bytes were read here already: QJsonDocument decodes them alike.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(span.data(), span.size()));
    // c was taken before skip() moved past the container.
    if (c == '{') {
        value.m_type = QJsonValue::Object;
        value.m_json = document.object();
    } else {
        value.m_type = QJsonValue::Array;
        value.m_json = document.array();
    }
    return true;
}

bool WJJsonReader::skipContainer()
{
    bool first = true;
    // skip()'s peek() left m_pos on the opening bracket.
    if (*m_pos == '{') {
        if (!enterObject())
            return false;
        QByteArrayView key;
        // nextKey returns false both at '}' and on a failure, so the result below tells them apart
        // by m_failed.
        while (nextKey(first, key)) {
            if (!skip())
                return false;
        }
    } else {
        if (!enterArray())
            return false;
        while (nextElement(first)) {
            if (!skip())
                return false;
        }
    }
    return !m_failed;
}

bool WJJsonReader::skip(QByteArrayView *span)
{
    const char c = peek();
    // start is taken after peek() skipped blanks, so the span begins at the value's first byte.
    const char *start = m_pos;
    bool read;
    if (c == '{' || c == '[') {
        read = skipContainer();
    } else if (c == '"') {
        // Checked without building a QString.
        read = readString(nullptr);
    } else {
        WJReadValue scalar;
        // The scalar itself is dropped; only whether it read matters.
        read = readScalar(scalar);
    }
    if (read && span)
        *span = QByteArrayView(start, m_pos - start);
    return read;
}
