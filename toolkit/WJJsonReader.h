#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

// One value read by WJJsonReader. A scalar keeps its own fields, shaped like
// the QJsonValue the property traits read (type(), toString(), toDouble(),
// toBool()), so that a text is handed to a property without passing through a
// QJsonValue; an array or dictionary is held as the QJsonValue that parsing
// its bytes with QJsonDocument gives.
class WJReadValue
{
public:
    QJsonValue::Type type() const { return m_type; }
    const QString &toString() const { return m_string; }
    double toDouble() const { return m_number; }
    bool toBool() const { return m_flag; }
    // The text, moved out (the value keeps an empty one).
    QString takeString() { return std::move(m_string); }
    // The value as QJsonDocument would have decoded it (numbers that are
    // integral and fit in 64 bits as integers, the others as doubles).
    QJsonValue toJsonValue() const;
    operator QJsonValue() const { return toJsonValue(); }

private:
    friend class WJJsonReader;

    QJsonValue::Type m_type = QJsonValue::Undefined;
    QString m_string;
    double m_number = 0;
    qint64 m_integer = 0;
    bool m_isInteger = false;
    bool m_flag = false;
    QJsonValue m_json; // arrays and dictionaries
};

// A pull reader of a JSON document's bytes, for the mapping that builds model
// objects straight from a reply (see WJListReply). It reads a strict subset of
// what QJsonDocument reads, and on that subset gives what QJsonDocument
// gives: every text, number and structure it accepts decodes to the same
// values. Whatever lies outside it (invalid JSON, but also a byte-order mark,
// an unknown escape, a key with an escape or a byte above 127, nesting deeper
// than kMaxDepth, a number out of a double's range, a raw NUL in a text) makes
// it fail, and the caller decodes the document with QJsonDocument instead.
// A failure is sticky: once failed() is true every call returns false.
class WJJsonReader
{
public:
    static constexpr int kMaxDepth = 64;

    explicit WJJsonReader(QByteArrayView bytes);

    bool failed() const { return m_failed; }
    // Marks the document as unread here; returns false for the caller to pass on.
    bool fail();

    // The first byte of the next value after blanks ('{', '[', '"', a digit,
    // '-', 't', 'f', 'n'...), 0 at the end of the bytes.
    char peek();
    // Whether only blanks are left.
    bool atEnd();
    // Whether the array that starts at the next value has a dictionary as its
    // first element (looked at without reading).
    bool arrayStartsWithObject();

    // Consumes the '{' of a dictionary.
    bool enterObject();
    // Reads the next member's key and its ':'; false at the dictionary's '}'
    // (consumed) or on a failure. `first` is true before the first member and
    // is kept by the reader. The key is a view into the document's bytes.
    bool nextKey(bool &first, QByteArrayView &key);
    // Consumes the '[' of an array.
    bool enterArray();
    // Whether another element follows (its ',' consumed); false at the
    // array's ']' (consumed) or on a failure.
    bool nextElement(bool &first);

    // A text, number, true, false or null.
    bool readScalar(WJReadValue &value);
    // Any value; an array or dictionary is parsed from its bytes by QJsonDocument.
    bool readValue(WJReadValue &value);
    // Checks and passes over the next value; `span` gets its bytes.
    bool skip(QByteArrayView *span = nullptr);

private:
    void skipBlanks();
    bool readString(QString *text);
    bool readNumber(WJReadValue &value);
    bool readLiteral(const char *word, qsizetype size);
    bool skipContainer();

    const char *m_pos;
    const char *m_end;
    int m_depth = 0;
    bool m_failed = false;
};
