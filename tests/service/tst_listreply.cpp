// A list reply read straight from its bytes (WJListReply) must give what the
// list calls got from the decoded dictionary: the same objects, filled alike,
// the same page values and the same dictionary; a body the reader does not
// read must reach the list calls exactly as QJsonDocument decodes it.

#include "service/MYRListReading.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRTerm.h"
#include "toolkit/WJListReply.h"
#include "toolkit/WJReplyReading.h"

#include <QCborValue>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Runs a streaming list reader and the QJsonDocument path on the same bytes, and compares what
// MYRListReading::builtList makes of each. The first data-driven test parses each body with
// QJsonDocument, reads it again with WJListReply::read, wraps the reply in a WJResult, and
// compares object trees, first-object identity, every top-level value and the dictionary. The
// second feeds bodies the reader must refuse and checks that WJReplyReading::successfulResult then
// behaves as if no list reading were given. The third overflows the key table. The metatype
// declaration lets the element class pointer be a QTest column.
Q_DECLARE_METATYPE(const WJClass *)

namespace {

// The element class for most rows and for the refusal tests, given as a pointer so it fits the
// metatype column.
const WJClass *nodeClass()
{
    return &MYRNode::staticClass();
}

// A title page around `titles` (one JSON text per title), with page values.
QByteArray titlePage(const QByteArray &titles, const QByteArray &tail = R"(,"currentPage":0,"totalCount":2)")
{
    // Only concatenates raw text, so titles can be malformed on purpose, and rows may replace the
    // tail. For example, titlePage("{}") gives {"titles":[{}],"currentPage":0,"totalCount":2}.
    return R"({"titles":[)" + titles + "]" + tail + "}";
}

// Each object of the list printed whole, nested objects included.
QStringList trees(const WJResult &list)
{
    // Printing trees lets objects built on two separate paths be compared by content. A null entry
    // prints as <null>, so lists with gaps still line up.
    QStringList printed;
    for (const auto &object : list.objects())
        printed.append(object ? object->treeDescription() : QStringLiteral("<null>"));
    return printed;
}

} // namespace

// Each _data slot supplies rows to the slot with the same name minus the suffix. The last test
// builds its bodies itself.
class TestListReply : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatTheDictionaryGives_data();
    void readsWhatTheDictionaryGives();
    void leavesOtherBodiesToQJsonDocument_data();
    void leavesOtherBodiesToQJsonDocument();
    void keysPastTheLimitAreLeftToQJsonDocument();
};

void TestListReply::readsWhatTheDictionaryGives_data()
{
    // Each row holds the raw body, the top-level key that holds the list, and the class each
    // element is mapped to.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("key");
    QTest::addColumn<const WJClass *>("elementClass");

    // The catalogue is found through an environment variable naming the source directory. If the
    // variable is unset or the file is missing, the open check fails the data function.
    QFile catalogue(qEnvironmentVariable("ORVIO_TEST_SOURCE_DIR") +
                    QStringLiteral("/devservice/catalogue/titles.json"));
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    const QByteArray demo = catalogue.readAll();
    // Wraps the stored array unchanged, with page values on both sides of the list and totalCount
    // given as a text, so the indentation reaches the reader as stored.
    QTest::newRow("the demo catalogue, indented as stored")
        << QByteArray(R"({ "currentPage": 3, "titles": )" + demo + R"(, "totalCount": "99" })") << "titles"
        << nodeClass();
    // Re-encodes the same array compactly through QJsonObject, which removes blanks and puts keys
    // in its own order, and gives totalCount as a number.
    QTest::newRow("the demo catalogue, compact")
        << QJsonDocument(QJsonObject{{"titles", QJsonDocument::fromJson(demo).array()}, {"totalCount", 99}})
               .toJson(QJsonDocument::Compact)
        << "titles" << nodeClass();

    // Mixes escapes, raw multi-byte UTF-8, unpaired surrogate escapes and a raw control byte. Each
    // text must come out as the same string QJsonDocument makes.
    QTest::newRow("texts: escapes, UTF-8, surrogates, raw control characters")
        << titlePage(
               R"({"nid":"1","title":"Caf\u00e9 \"Om\" \\ \/ \b\f\n\r\t","type":"Stretch \ud83d\ude00 ok"},)"
               "{\"nid\":\"2\",\"title\":\"Ines Kova\xc4\x8d \xf0\x9f\xa7\x98 \xe2\x80\x94\",\"type\":\"a\x01"
               "b\"},"
               R"({"nid":"3","title":"lone \ud800 and \udc00 halves","type":"\u0000"})")
        << "titles" << nodeClass();
    // Puts numbers where texts or flags may be expected, at and beyond the 64-bit integer edges
    // and past exact double precision. The tail adds page values as floats and as out-of-range
    // integers.
    QTest::newRow("numbers into texts, flags and raw values")
        << titlePage(
               R"({"nid":1,"title":-0,"type":1.0,"product_type":1e2,"progress":"0.25",)"
               R"("feature":{"nid":9223372036854775807,"contentId":9223372036854775808,)"
               R"("duration":12345678901234567890,"isHD":1.5e-3,"isFree":1,"offerings":[1,2.5,-3e2,"4"]}},)"
               R"({"nid":-9223372036854775808,"title":1E+2,"type":0.1,"showProgress":"yes",)"
               R"("fields":{"body":[{"value":1.0,"format":2},{"value":"x"}],"teaser":[{"value":9007199254740993}]}})",
               R"(,"currentPage":1.0,"totalCount":1e2,"ratio":0.5,"big":-9223372036854775809,"huge":9.3e18)")
        << "titles" << nodeClass();
    // Pairs id, description and desc in many combinations of presence and JSON type, so whatever
    // the mapping does between them is exercised on both paths.
    QTest::newRow("id and description rules")
        << titlePage(R"({"id":12,"description":"with an id","desc":"own desc"},)"
                     R"({"description":"without an id"},)"
                     R"({"description":"loses to desc","desc":"desc wins"},)"
                     R"({"id":null,"description":7},)"
                     R"({"id":{"a":1},"description":null},)"
                     R"({"id":"x","description":{"nested":true}},)"
                     R"({"description":[{"a":1}]},)"
                     R"({"id":[1,2],"description":true})")
        << "titles" << nodeClass();
    // Places nulls, empty arrays and objects, and keys unknown to the model at several depths. The
    // reader must skip or keep each one as the mapping over the dictionary does.
    QTest::newRow("nulls, empty and mixed arrays, unknown nested keys")
        << titlePage(R"({"nid":null,"title":"t","series":null,"unknown":{"a":[1,{"b":2}]},"also":[{"c":3}],)"
                     R"("feature":{"offerings":[],"georestrictions":{"availability":3,"countries":{}},)"
                     R"("mediaAvailability":{"bcHLS":1,"irdISM":0}},)"
                     R"("fields":{"body":[1,{"value":"after a number"},null,{"value":"second"}],"cast":[],)"
                     R"("studio":[{"value":"Orvio Studios"}],"director":[{"value":null}]},)"
                     R"("coverart_image":{"roku_158x204":"a.png","extra":{"deep":[[[]]]}},)"
                     R"("admin_category":{"k":[1,"2",null,true]},"carousel_image":[{"x":1}]})")
        << "titles" << nodeClass();
    // The list holds non-object elements and an empty object, and blanks surround every token,
    // including before the first brace and after the last.
    QTest::newRow("a list with other elements, blanks everywhere")
        << QByteArray(" \r\n\t{ \"titles\" : [ 1 , \"two\" , null , [ {\"nid\":\"0\"} ] , { \"nid\" : \"5\" "
                      "} , {} ] ,"
                      " \"totalCount\" : 1 , \"currentPage\" : null , \"more\" : { \"x\" : [ ] } } \n")
        << "titles" << nodeClass();
    // In these rows the key is absent, or is null or not an array. The test still requires read to
    // return a reply, and both built lists must agree.
    QTest::newRow("the list missing")
        << QByteArray(R"({"currentPage":1,"totalCount":0})") << "titles" << nodeClass();
    QTest::newRow("the list null") << QByteArray(R"({"titles":null})") << "titles" << nodeClass();
    QTest::newRow("the list an object") << QByteArray(R"({"titles":{"nid":"1"}})") << "titles" << nodeClass();
    QTest::newRow("the list a text") << QByteArray(R"({"titles":"none"})") << "titles" << nodeClass();
    QTest::newRow("an empty reply") << QByteArray("{}") << "titles" << nodeClass();
    // Terms fill themselves (a colour after the mapping): each one comes from its dictionary.
    QTest::newRow("terms")
        << QByteArray(R"({"terms":[{"tid":"5","name":"Yoga","rgb_color":"#aabbcc","isLeaf":"1",)"
                      R"("term_image":{"uri":"u"}},{"tid":6,"name":"Fit\u00e9"}],"currentPage":0})")
        << "terms" << &MYRTerm::staticClass();
    // Guides nest guide_days and guide days nest videos, so rows with other element classes also
    // carry nested lists.
    QTest::newRow("guides")
        << QByteArray(
               R"({"guides":[{"nid":"7","title":"7 Days of Calm","guide_days":[{"nid":"8","title":"Day 1"}]}]})")
        << "guides" << &MYRGuide::staticClass();
    QTest::newRow("guide days")
        << QByteArray(R"({"guide_days":[{"nid":"8","title":"Day 1","videos":[{"nid":"1001"}]}]})")
        << "guide_days" << &MYRGuideDay::staticClass();
}

void TestListReply::readsWhatTheDictionaryGives()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, key);
    QFETCH(const WJClass *, elementClass);

    // The dictionary is the reference. Every row here must be valid JSON, so a parse error fails
    // the row before the reader is tried.
    QJsonParseError error;
    const QJsonObject dictionary = QJsonDocument::fromJson(body, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);

    // A null reply here would mean the reader refused a body that QJsonDocument accepted.
    const std::shared_ptr<const WJListReply> reply = WJListReply::read(body, {key, elementClass});
    QVERIFY(reply);
    // Wrapped in a WJResult, the reply must present itself as a dictionary, so callers can handle
    // it like a decoded object.
    const WJResult result(reply);
    QCOMPARE(result.kind(), WJResult::Kind::Dictionary);

    // Both lists come from the same builtList call, once over the QJsonObject and once over the
    // reply-backed result, so any difference comes from how the values were read.
    const WJResult expected = MYRListReading::builtList(dictionary, key, *elementClass);
    const WJResult built = MYRListReading::builtList(result, key, *elementClass);
    QCOMPARE(built.objects().size(), expected.objects().size());
    QCOMPARE(trees(built), trees(expected));
    // The built list is the one read with the reply, not a second mapping.
    if (!reply->list().isEmpty())
        QCOMPARE(built.objects().first(), reply->list().first());

    // The other keys without decoding the list, each of the type QJsonDocument gives.
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        // Comparing through QCborValue checks type and content together for each key.
        QCOMPARE(QCborValue::fromJsonValue(result.value(it.key())), QCborValue::fromJsonValue(it.value()));
        // hasValue must be false exactly for keys whose value is null.
        QCOMPARE(result.hasValue(it.key()), !it.value().isNull());
    }
    // A key missing from the body has no value, and reading it gives undefined rather than null.
    QVERIFY(!result.hasValue(QStringLiteral("absent")));
    QVERIFY(result.value(QStringLiteral("absent")).isUndefined());
    // And the dictionary itself, decoded on demand.
    QCOMPARE(result.dictionary(), dictionary);
}

void TestListReply::leavesOtherBodiesToQJsonDocument_data()
{
    // Each row is invalid JSON, or holds a form the reader leaves to QJsonDocument, such as
    // repeated or escaped keys or a leading mark.
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("a repeated key in a title (the last one counts)")
        << titlePage(R"({"nid":"1","title":"first","title":"last"})");
    QTest::newRow("a repeated top-level key") << QByteArray(R"({"totalCount":1,"titles":[],"totalCount":2})");
    QTest::newRow("the list twice") << QByteArray(R"({"titles":[{"nid":"1"}],"titles":[{"nid":"2"}]})");
    QTest::newRow("a key with an escape") << titlePage(R"({"ti\u0074le":"escaped key"})");
    QTest::newRow("a key beyond ASCII") << titlePage("{\"t\xc3\xaftle\":\"x\"}");
    QTest::newRow("an unknown escape") << titlePage(R"({"title":"\x"})");
    QTest::newRow("a byte-order mark") << QByteArray("\xef\xbb\xbf") + titlePage(R"({"nid":"1"})");
    // Seventy levels of arrays inside one title go deeper than the reader follows.
    QTest::newRow("nesting deeper than the reader goes")
        << titlePage(R"({"admin_category":)" + QByteArray(70, '[') + QByteArray(70, ']') + "}");
    QTest::newRow("a number beyond a double") << titlePage(R"({"nid":1e400})");
    QTest::newRow("leading zero") << titlePage(R"({"nid":01})");
    QTest::newRow("a trailing comma") << titlePage(R"({"nid":"1"},)");
    QTest::newRow("garbage after the reply") << titlePage(R"({"nid":"1"})") + " x";
    QTest::newRow("an overlong UTF-8 form") << titlePage("{\"title\":\"\xc0\xaf\"}");
    QTest::newRow("a UTF-8 surrogate") << titlePage("{\"title\":\"\xed\xa0\x80\"}");
    // The explicit length of 16 keeps the embedded NUL, which the plain char-pointer constructor
    // would stop at.
    QTest::newRow("a raw NUL in a text") << titlePage(QByteArray("{\"title\":\"a\0b\"}", 16));
    // chopped(3) removes the final ":2}", leaving totalCount without a value and the object
    // unclosed.
    QTest::newRow("a cut reply") << titlePage(R"({"nid":"1"})").chopped(3);
    QTest::newRow("an array reply") << QByteArray(R"([{"nid":"1"}])");
    QTest::newRow("empty") << QByteArray();
}

void TestListReply::leavesOtherBodiesToQJsonDocument()
{
    QFETCH(QByteArray, body);
    // Every refusal row is tried with this reading, and the same reading is reused for the reply
    // path below.
    const WJListReading reading{QStringLiteral("titles"), nodeClass()};
    QVERIFY(!WJListReply::read(body, reading));

    // The call road then hands on what QJsonDocument made of it, as without a list reading.
    const std::optional<WJResult> withReading = WJReplyReading::successfulResult(200, body, nullptr, reading);
    const std::optional<WJResult> without = WJReplyReading::successfulResult(200, body, nullptr);
    // Some rows are invalid for QJsonDocument too; for those, both calls must agree on giving no
    // result.
    QCOMPARE(withReading.has_value(), without.has_value());
    if (!without)
        return;
    // After the reader refused, no list reply may be attached, so the result is the plain decoded
    // JSON.
    QVERIFY(!withReading->listReply());
    QCOMPARE(withReading->kind(), without->kind());
    QCOMPARE(withReading->dictionary(), without->dictionary());
    QCOMPARE(withReading->array(), without->array());
    // The built list must match whether it is taken from the fallback result or straight from its
    // dictionary.
    QCOMPARE(trees(MYRListReading::builtList(*withReading, reading.key, *nodeClass())),
             trees(MYRListReading::builtList(without->dictionary(), reading.key, *nodeClass())));
}

void TestListReply::keysPastTheLimitAreLeftToQJsonDocument()
{
    // A title with more distinct unknown keys than one dictionary may add.
    QByteArray title = R"({"nid":"1")";
    // The loop runs kMaxEntries + 2 times, adding that many unknown keys besides nid, so the table
    // limit is passed.
    for (int i = 0; i <= WJByteKeyTable::kMaxEntries + 1; ++i)
        title += ",\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i);
    title += "}";
    // read must refuse the whole body. The next read checks that the refusal leaves nothing behind
    // that breaks an ordinary page.
    QVERIFY(!WJListReply::read(titlePage(title), {QStringLiteral("titles"), nodeClass()}));
    // A page of ordinary titles is still read afterwards.
    QVERIFY(
        WJListReply::read(titlePage(R"({"nid":"2","title":"t"})"), {QStringLiteral("titles"), nodeClass()}));
}

// Runs the tests with a QCoreApplication only, since no GUI types are used.
QTEST_GUILESS_MAIN(TestListReply)
#include "tst_listreply.moc"
