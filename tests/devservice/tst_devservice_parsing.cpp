// The stand-in service's own readers: multipart bodies, header parameters and
// override requests. The form and query decoding is checked end to end in
// tst_devservice.
#include "devservice/HeaderParameters.h"
#include "devservice/Multipart.h"
#include "devservice/Options.h"
#include "devservice/RouteOverride.h"

#include <QTest>

#include <optional>
#include <string>
#include <vector>

using namespace orvio::devservice;

namespace {

// Multipart test bodies are written with "\n" line ends for readability.
std::string crlf(std::string text)
{
    // Builds the copy one character at a time and turns each "\n" into "\r\n", so "a\nb" (3 chars)
    // becomes "a\r\nb" (4 chars). The delimiter and header lines then end in CR LF as multipart
    // needs. Text that already holds "\r\n" would come out as "\r\r\n".
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += "\r\n";
        else
            result += c;
    }
    return result;
}

// An absent value gives a null QString. QString comparison treats null and empty as equal, so
// callers check presence on its own, as headerParameter does with has_value.
QString text(const std::optional<std::string> &value)
{
    return value ? QString::fromStdString(*value) : QString();
}

} // namespace

// Calls the service's parsers directly, with no server running. Each *_data slot adds rows, and
// QTest runs the slot of the same name without the suffix once per row, reading the columns with
// QFETCH or QTEST.
class TestDevServiceParsing : public QObject
{
    Q_OBJECT

private slots:
    void headerParameter_data();
    void headerParameter();
    void multipartWellFormed();
    void multipartMalformed_data();
    void multipartMalformed();
    void overrideFromJson_data();
    void overrideFromJson();
    void overrideDefaultsAndJsonBody();
    void commandLine_data();
    void commandLine();
};

// Rows pin the matching rules: names match regardless of case, a quoted value may hold spaces and
// ';', "name" must not match inside "filename", a backslash escapes a quote, and "filename*" is a
// different parameter from "filename".
void TestDevServiceParsing::headerParameter_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value"); // null: absent

    QTest::newRow("token") << "multipart/form-data; boundary=abc123"
                           << "boundary"
                           << "abc123";
    QTest::newRow("quoted, name case ignored") << "multipart/form-data; Boundary=\"a b;c\""
                                               << "boundary"
                                               << "a b;c";
    QTest::newRow("name is not filename") << "form-data; filename=\"x.png\"; name=\"file\""
                                          << "name"
                                          << "file";
    QTest::newRow("escaped quote") << R"(form-data; name="f"; filename="say \"hi\".txt")"
                                   << "filename"
                                   << "say \"hi\".txt";
    // The quoted value is present but empty. It is told apart from the "absent" row below only by
    // the has_value comparison, since both compare equal as text.
    QTest::newRow("empty quoted value") << "form-data; name=\"\""
                                        << "name"
                                        << "";
    QTest::newRow("absent") << "form-data; name=\"f\""
                            << "filename" << QString();
    QTest::newRow("extended form is another name") << "form-data; filename*=UTF-8''a.txt"
                                                   << "filename" << QString();
}

// Both comparisons are needed: the first separates an empty value from an absent one, and the
// second checks the content.
void TestDevServiceParsing::headerParameter()
{
    QFETCH(QString, header);
    QFETCH(QString, name);
    QFETCH(QString, value);
    const std::optional<std::string> found =
        orvio::devservice::headerParameter(header.toStdString(), name.toStdString());
    QCOMPARE(found.has_value(), !value.isNull());
    QCOMPARE(text(found), value);
}

void TestDevServiceParsing::multipartWellFormed()
{
    // Covers the edge cases in one body. The preamble before the first delimiter and the epilogue
    // after "--XyZ--" are dropped. The second delimiter has trailing spaces. The header name is
    // lower case. The file data starts with "--XyZ" but goes on with other text, so it must stay
    // data.
    const std::string body = crlf("preamble to ignore\n"
                                  "--XyZ\n"
                                  "Content-Disposition: form-data; name=\"text\"\n"
                                  "\n"
                                  "line one\n"
                                  "\n"
                                  "--XyZ  \n"
                                  "content-disposition: form-data; name=\"file\"; filename=\"a.bin\"\n"
                                  "Content-Type: application/octet-stream\n"
                                  "\n"
                                  "--XyZ is not a boundary here\n"
                                  "--XyZ--\n"
                                  "epilogue to ignore\n");
    // The boundary is passed without its leading "--"; the parser looks for "--XyZ" in the body.
    const MultipartBody parsed = parseMultipart(body, "XyZ");
    QCOMPARE(QString::fromStdString(parsed.error), QString());
    // size_t(2) matches the type of size(), since QCOMPARE needs both sides to have the same type.
    QCOMPARE(parsed.parts.size(), size_t(2));

    const MultipartPart &first = parsed.parts[0];
    QCOMPARE(first.name, "text");
    QVERIFY(!first.fileName);
    // With no Content-Type header, contentType is empty rather than a default type.
    QCOMPARE(first.contentType, "");
    // Worked: the part holds "line one\n\n" before "--XyZ", which crlf turns into "line
    // one\r\n\r\n". Only the last CR LF goes to the delimiter, so one CR LF stays in the data.
    QCOMPARE(first.data, "line one\r\n"); // the CR LF before the delimiter belongs to it, not to the data

    const MultipartPart &second = parsed.parts[1];
    QCOMPARE(second.name, "file");
    QCOMPARE(text(second.fileName), "a.bin");
    QCOMPARE(second.contentType, "application/octet-stream");
    // The CR LF before "--XyZ--" belongs to the close delimiter, so this data has no line end.
    QCOMPARE(second.data, "--XyZ is not a boundary here");
    // Every header line is kept, not only the two that are parsed into fields.
    QCOMPARE(second.headers.size(), size_t(2));
}

// partsKept counts the parts left in parts when parsing stops, and the error names the failing
// part by its zero-based index. When a part fails on its headers it is not kept. When it fails on
// its Content-Disposition it is still counted, as the rows with 1 show.
void TestDevServiceParsing::multipartMalformed_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("partsKept");
    QTest::addColumn<QString>("error");

    QTest::newRow("boundary never appears") << "just text" << 0 << "boundary not found";
    QTest::newRow("no close delimiter") << "--XyZ\nContent-Disposition: form-data; name=\"a\"\n\n1\n"
                                        << 0 << "part 0 is not closed by the boundary";
    QTest::newRow("second part not closed")
        << "--XyZ\nContent-Disposition: form-data; name=\"a\"\n\n1\n--XyZ\n"
           "Content-Disposition: form-data; name=\"b\"\n\n2"
        << 1 << "part 1 is not closed by the boundary";
    // The body ends after a header line, with no blank line to end the headers.
    QTest::newRow("headers never end") << "--XyZ\nContent-Disposition: form-data; name=\"a\"\n"
                                       << 0 << "part 0: headers not terminated";
    QTest::newRow("header line without colon")
        << "--XyZ\nnot a header\n\n1\n--XyZ--" << 0 << "part 0: malformed header line";
    QTest::newRow("no Content-Disposition")
        << "--XyZ\nContent-Type: text/plain\n\n1\n--XyZ--" << 1 << "part 0 has no Content-Disposition";
    QTest::newRow("not form-data") << "--XyZ\nContent-Disposition: attachment; name=\"a\"\n\n1\n--XyZ--" << 1
                                   << "part 0: Content-Disposition is not form-data";
    // Text right after the boundary that is neither padding nor a line break stops part 0 before
    // any header is read.
    QTest::newRow("junk after boundary")
        << "--XyZjunk\n\n1\n--XyZ--" << 0 << "part 0: no line break after the boundary";
}

void TestDevServiceParsing::multipartMalformed()
{
    QFETCH(QString, body);
    QFETCH(int, partsKept);
    QFETCH(QString, error);
    // Every malformed row goes through the same CR LF conversion and the same boundary as the
    // well-formed test, so only the body differs.
    const MultipartBody parsed = parseMultipart(crlf(body.toStdString()), "XyZ");
    QCOMPARE(QString::fromStdString(parsed.error), error);
    QCOMPARE(int(parsed.parts.size()), partsKept);
}

// The error column must match reason exactly. For example, a status of 42 is outside both allowed
// cases (0, or 100 to 599), and a times of 0 is outside both -1 and 1 or more.
void TestDevServiceParsing::overrideFromJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error"); // empty: accepted

    QTest::newRow("minimal") << QByteArray(R"({"method":"GET","path":"/prod.json"})") << "";
    QTest::newRow("not an object") << QByteArray("[1]") << "the override must be a JSON object";
    // Text that is not JSON at all gets the same message as JSON that is not an object.
    QTest::newRow("not JSON") << QByteArray("status=500") << "the override must be a JSON object";
    QTest::newRow("no method") << QByteArray(R"({"path":"/x"})") << "\"method\" is required";
    QTest::newRow("relative path") << QByteArray(R"({"method":"GET","path":"x"})")
                                   << "\"path\" must start with \"/\"";
    QTest::newRow("status out of range")
        << QByteArray(R"({"method":"GET","path":"/x","status":42})") << "\"status\" must be 0 or 100 to 599";
    QTest::newRow("negative delay") << QByteArray(R"({"method":"GET","path":"/x","delayMs":-1})")
                                    << "\"delayMs\" must not be negative";
    QTest::newRow("zero times") << QByteArray(R"({"method":"GET","path":"/x","times":0})")
                                << "\"times\" must be -1 or at least 1";
}

// reason starts empty for each row, so an accepted override must leave it empty, and a rejected
// one must set exactly the expected text.
void TestDevServiceParsing::overrideFromJson()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    std::string reason;
    const std::optional<RouteOverride> parsed = RouteOverride::fromJson(json, reason);
    QCOMPARE(parsed.has_value(), error.isEmpty());
    QCOMPARE(QString::fromStdString(reason), error);
}

// An override that gives only method and path gets these defaults. The same reason string serves
// both calls, which works because the first call succeeds and leaves it empty.
void TestDevServiceParsing::overrideDefaultsAndJsonBody()
{
    std::string reason;
    const std::optional<RouteOverride> plain =
        RouteOverride::fromJson(R"({"method":"GET","path":"/api/user"})", reason);
    QVERIFY(plain);
    QCOMPARE(plain->status, 0);
    QCOMPARE(plain->contentType, "application/json");
    QCOMPARE(plain->times, -1);
    QCOMPARE(plain->delayMs, 0);
    QVERIFY(!plain->stall && !plain->closeConnection);

    const std::optional<RouteOverride> withObject =
        RouteOverride::fromJson(R"({"method":"GET","path":"/x","status":200,"body":{"a":[1,2]}})", reason);
    QVERIFY(withObject);
    // A body given as a JSON object is kept as compact serialised text, with no spaces, not as the
    // object.
    QCOMPARE(withObject->body, R"({"a":[1,2]})");
}

// accepted means options are returned, and failed means the parser reported a failure. The help
// row is neither: parsing stops without a failure, yet it still yields a message. The port must be
// 0 to 65535, the parent pid must be a positive number, and "--log-file=/tmp/a=b" splits only at
// the first '='.
void TestDevServiceParsing::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("logFile");

    QTest::newRow("defaults") << QStringList{} << true << false << 0 << "";
    QTest::newRow("separate values") << QStringList{"--port", "8443", "--log-file", "/tmp/l"} << true << false
                                     << 8443 << "/tmp/l";
    QTest::newRow("joined values") << QStringList{"--port=0", "--log-file=/tmp/a=b"} << true << false << 0
                                   << "/tmp/a=b";
    QTest::newRow("port not a number") << QStringList{"--port", "84x"} << false << true << 0 << "";
    QTest::newRow("port out of range") << QStringList{"--port", "65536"} << false << true << 0 << "";
    QTest::newRow("negative port") << QStringList{"--port=-1"} << false << true << 0 << "";
    QTest::newRow("missing value") << QStringList{"--cert"} << false << true << 0 << "";
    QTest::newRow("unknown argument") << QStringList{"--bind", "0.0.0.0"} << false << true << 0 << "";
    QTest::newRow("parent pid") << QStringList{"--parent-pid", "4242"} << true << false << 0 << "";
    QTest::newRow("parent pid zero") << QStringList{"--parent-pid=0"} << false << true << 0 << "";
    QTest::newRow("parent pid not a number") << QStringList{"--parent-pid", "self"} << false << true << 0 << "";
    QTest::newRow("help") << QStringList{"--port", "1", "--help"} << false << false << 0 << "";
}

void TestDevServiceParsing::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, accepted);
    QFETCH(bool, failed);

    // storage owns the strings and argv points into them. storage is complete before argv is
    // built, because adding to it later could move the strings and leave argv dangling. The first
    // entry stands where a real argv holds the program name.
    std::vector<std::string> storage{"orvio-devservice"};
    for (const QString &argument : arguments)
        storage.push_back(argument.toStdString());
    std::vector<char *> argv;
    for (std::string &argument : storage)
        argv.push_back(argument.data());

    std::string message;
    // Starting from the opposite of the expected value catches a parser that never writes the
    // flag.
    bool reportedFailure = !failed;
    const std::optional<ServerOptions> options =
        parseOptions(static_cast<int>(argv.size()), argv.data(), message, reportedFailure);
    QCOMPARE(options.has_value(), accepted);
    QCOMPARE(reportedFailure, failed);
    // A message is produced exactly when the options are not accepted, including for the help row.
    QCOMPARE(message.empty(), accepted);
    if (!options)
        return;
    QTEST(options->port, "port");
    QTEST(QString::fromStdString(options->logFile), "logFile");
    // Certificate, key and data directory are never empty once the options are accepted, even when
    // the arguments don't give them.
    QVERIFY(!options->certFile.empty() && !options->keyFile.empty() && !options->dataDir.empty());
}

QTEST_GUILESS_MAIN(TestDevServiceParsing)
#include "tst_devservice_parsing.moc"
