/*
 * Checks how MYRNode and its parts (fields, cover art, fivestar rating, preview and feature)
 * decode golden replies and JSON snippets, and what their derived getters answer for missing,
 * null, wrongly typed or unusual values. Objects are built through ModelFixture, which parses the
 * text and passes the object to WJObject::fromDictionary. init makes any warning not announced
 * with ignoreMessage fail the case. Because of that, a row that expects the mapping to drop a key
 * names the warning in its own column, and expectWarning registers it before decoding. Each
 * data-driven slot takes its rows from the *_data slot of the same name.
 */
#include "service/model/MYRNode.h"
#include "tst_model_fixture.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using ModelFixture::fromFile;
using ModelFixture::fromText;

namespace {

// A title whose "fields" object is `fields` (JSON text), with `extra` keys of the title.
std::shared_ptr<MYRNode> nodeWithFields(const QByteArray &fields, const QByteArray &extra = QByteArray())
{
    // Builds the text by hand. With extra set to "product_type": "single", it gives {"fields":
    // {...}, "product_type": "single"}. An empty extra adds nothing, so no stray comma can make
    // the JSON invalid, which would end the whole run through qFatal.
    QByteArray text = "{\"fields\": " + fields;
    if (!extra.isEmpty())
        text += ", " + extra;
    return fromText<MYRNode>(text + "}");
}

void expectWarning(const QString &warning)
{
    // An empty warning means the row expects none. Registering it anyway would add an expected
    // message that never arrives, and QtTest fails a case whose ignored message does not come. The
    // call must come before decoding, because ignoreMessage only covers messages that follow it.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
}

} // namespace

// QTEST_GUILESS_MAIN runs these slots in declaration order, with init before each one. Each *_data
// slot feeds the slot of the same name without the suffix.
class TestModelNode : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void goldenTitleWithEveryPart();
    void goldenEpisode();
    void goldenSeries();
    void plainTitleIsEmpty();

    void nodeTypeFollowsType_data();
    void nodeTypeFollowsType();
    void typeString_data();
    void typeString();
    void bodyValue_data();
    void bodyValue();
    void studioIsTakenBeforeTheMapping_data();
    void studioIsTakenBeforeTheMapping();
    void firstRecordGettersOfAbsentOrEmptyLists_data();
    void firstRecordGettersOfAbsentOrEmptyLists();
    void titleWithoutPartsGivesEmptyResults();

    void durations_data();
    void durations();
    void progressString_data();
    void progressString();
    void countriesString_data();
    void countriesString();
    void rating_data();
    void rating();
};

void TestModelNode::init()
{
    // A warning a case does not announce is a fault: decoding the golden
    // replies must not drop anything.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestModelNode::goldenTitleWithEveryPart()
{
    // Decodes the golden title that has every part filled in. A dropped key would fail through the
    // failOnWarning set in init.
    const auto node = fromFile<MYRNode>(QStringLiteral("node-full.json"));

    QCOMPARE(node->nid(), QStringLiteral("48213"));
    QCOMPARE(node->type(), QStringLiteral("product_video"));
    QCOMPARE(node->nodeType(), int(MYRNode::VideoType));
    QCOMPARE(node->title(), QStringLiteral("Morning Flow for Beginners"));
    QCOMPARE(node->product_type(), QStringLiteral("single"));
    QVERIFY(node->identifier().isNull());
    // A single title naming its series by a text id.
    QCOMPARE(node->typeString(), QStringLiteral("EPISODE"));

    QVERIFY(node->series());
    QCOMPARE(node->series()->nid(), QStringLiteral("40010"));
    QCOMPARE(node->series()->title(), QStringLiteral("Gentle Mornings"));

    const auto cover = node->coverart_image();
    QVERIFY(cover);
    QCOMPARE(cover->roku_158x204(),
             QStringLiteral("https://img.orvio.example/covers/48213/roku_158x204.jpg"));
    QCOMPARE(cover->roku_214x306(),
             QStringLiteral("https://img.orvio.example/covers/48213/roku_214x306.jpg"));
    QCOMPARE(cover->hdtv_190x266(),
             QStringLiteral("https://img.orvio.example/covers/48213/hdtv_190x266.jpg"));
    QCOMPARE(cover->hdtv_385x539(),
             QStringLiteral("https://img.orvio.example/covers/48213/hdtv_385x539.jpg"));
    // A plain title's medium picture is the roku_214x306 cover and its large picture the
    // hdtv_385x539 cover. The guide classes use other sizes.
    QCOMPARE(node->mediumImageURL(), cover->roku_214x306());
    QCOMPARE(node->largeImageURL(), cover->hdtv_385x539());

    const auto fields = node->fields();
    QVERIFY(fields);
    QCOMPARE(fields->body().size(), 1);
    QCOMPARE(fields->body().first()->format(), QStringLiteral("2"));
    // The first body record's format text "2" reads as the integer 2 through bodyFomat.
    QCOMPARE(fields->bodyFomat(), 2);
    QCOMPARE(fields->bodyValue(),
             QStringLiteral("A calm start to the day.Breathe, stretch and wake up with Mara."));
    QCOMPARE(node->deepLinkDescriptionString(), fields->bodyValue());
    QCOMPARE(fields->teaser().size(), 1);
    QCOMPARE(fields->teaser().first()->value().toString(), QStringLiteral("A calm start to the day."));
    QCOMPARE(fields->series_nid().size(), 1);
    // The nid stays a raw JSON value, here a string. A text nid is what makes a single title's
    // typeString EPISODE.
    QCOMPARE(fields->series_nid().first()->nid(), QJsonValue(QStringLiteral("40010")));
    QCOMPARE(fields->seasonValue(), QStringLiteral("1"));
    QCOMPARE(fields->episodeValue(), QStringLiteral("3"));
    QCOMPARE(fields->instructor().size(), 2);
    // instructor has two records, but instructorValue reads only the first one.
    QCOMPARE(fields->instructorValue(), QStringLiteral("Mara Lindqvist"));
    QCOMPARE(fields->directorValue(), QStringLiteral("Tomas Reyes"));
    QCOMPARE(fields->producerValue(), QStringLiteral("Lotus House"));
    QCOMPARE(fields->writer().first()->value(), QStringLiteral("Ines Okafor"));
    QCOMPARE(fields->castValue(), QStringLiteral("Mara Lindqvist, Jon Bell"));
    QCOMPARE(fields->copyright().first()->value(), QStringLiteral("2014 Orvio Media"));
    QCOMPARE(fields->collecion_reference(), QStringLiteral("7781"));
    // studio is taken out of the reply before the generic mapping and set from the first record's
    // value; studioIsTakenBeforeTheMapping covers its edge cases.
    QCOMPARE(fields->studio(), QStringLiteral("Lotus House Productions"));

    const auto rating = node->fivestar();
    QVERIFY(rating);
    QVERIFY(!rating->success());
    const auto average = rating->average();
    QVERIFY(average);
    QCOMPARE(average->vote_cache_id(), QStringLiteral("90211"));
    QCOMPARE(average->content_type(), QStringLiteral("node"));
    QCOMPARE(average->content_id(), QStringLiteral("48213"));
    // The average is a percent kept as text; the star getters below derive their numbers from it.
    QCOMPARE(average->value(), QStringLiteral("70"));
    QCOMPARE(average->value_type(), QStringLiteral("percent"));
    QCOMPARE(average->tag(), QStringLiteral("vote"));
    QCOMPARE(average->function(), QStringLiteral("average"));
    QCOMPARE(average->timestamp(), QStringLiteral("1421020800"));
    QVERIFY(rating->count());
    QCOMPARE(rating->count()->function(), QStringLiteral("count"));
    QCOMPARE(rating->user()->value(), QStringLiteral("80"));
    // averageStarsValue is the percent divided by 20 (70 → 3.5). starsCount is that value rounded
    // to a half star, so here both are 3.5.
    QCOMPARE(rating->averageStarsValue(), 3.5f);
    QCOMPARE(rating->starsCount(), 3.5f);
    // usersCount is the value of the count record, kept as text.
    QCOMPARE(rating->usersCount(), QStringLiteral("128"));

    const auto preview = node->preview();
    QVERIFY(preview);
    QCOMPARE(preview->nid(), QStringLiteral("48214"));
    QCOMPARE(preview->contentId(), QStringLiteral("pv-48214"));
    QCOMPARE(preview->duration(), QStringLiteral("95.5"));
    QCOMPARE(preview->isHD(), QStringLiteral("1"));
    // The fraction is dropped: 95.5 s gives 95 s, which is 1 min 35 s, so 00:01:35.
    QCOMPARE(preview->humanReadableDuration(), QStringLiteral("00:01:35"));
    QVERIFY(preview->mediaAvailability());
    QCOMPARE(preview->mediaAvailability()->irdISM(), QJsonValue(0));
    QCOMPARE(preview->mediaAvailability()->bcHLS(), QJsonValue(1));

    const auto feature = node->feature();
    QVERIFY(feature);
    QCOMPARE(feature->nid(), QStringLiteral("48215"));
    QCOMPARE(feature->contentId(), QStringLiteral("ft-48215"));
    QCOMPARE(feature->duration(), QStringLiteral("3725"));
    QCOMPARE(feature->isHD(), QStringLiteral("1"));
    QCOMPARE(feature->humanReadableDuration(), QStringLiteral("01:02:05"));
    // Half of 3725 s is 1862.5 s. The fraction is dropped, and 1862 = 31 × 60 + 2 gives 00:31:02.
    QCOMPARE(feature->progressString(0.5f), QStringLiteral("00:31:02"));
    QCOMPARE(feature->mediaAvailability()->irdISM(), QJsonValue(1));
    // offerings stays a raw JSON array of numbers.
    QCOMPARE(feature->offerings(), QJsonArray({12, 40}));
    QVERIFY(feature->georestrictions());
    QCOMPARE(feature->georestrictions()->availability(), 2);
    QCOMPARE(feature->georestrictions()->countries().size(), 3);
    // In the order of the country codes: DE, FR, IT.
    QCOMPARE(feature->countriesString(), QStringLiteral("Not available in Germany, France and Italy"));
    QCOMPARE(feature->isFree(), false);

    // admin_category, mediaAvailability and carousel_image stay raw JSON objects, so entries are
    // read with value() and converted.
    QCOMPARE(node->admin_category().value(QStringLiteral("name")).toString(), QStringLiteral("Yoga"));
    QCOMPARE(node->mediaAvailability().value(QStringLiteral("bcHLS")).toInt(), 1);
    QCOMPARE(node->carousel_image().value(QStringLiteral("authenticated")).toString(),
             QStringLiteral("https://img.orvio.example/carousel/48213/member.jpg"));
    QCOMPARE(node->hero_image().size(), 1);

    // Local state is never filled from a reply.
    QVERIFY(!node->categoryColor().isValid());
    QCOMPARE(node->progress(), 0.0f);
    QVERIFY(!node->showProgress());
    QVERIFY(!node->progressShowed());
}

void TestModelNode::goldenEpisode()
{
    const auto node = fromFile<MYRNode>(QStringLiteral("node-episode.json"));

    // Numeric ids become their integer text.
    QCOMPARE(node->nid(), QStringLiteral("51002"));
    QCOMPARE(node->series()->nid(), QStringLiteral("51000"));
    QCOMPARE(node->nodeType(), int(MYRNode::VideoType));
    QCOMPARE(node->typeString(), QStringLiteral("EPISODE"));
    QCOMPARE(node->mediumImageURL(),
             QStringLiteral("https://img.orvio.example/covers/51002/roku_214x306.jpg"));
    // The cover here lacks the large size. The getter gives null rather than the medium picture.
    QVERIFY(node->largeImageURL().isNull());

    const auto fields = node->fields();
    // The body record is empty, so the teaser stands in; its format is null.
    QCOMPARE(fields->bodyValue(), QStringLiteral("Standing poses that build steady legs."));
    QCOMPARE(fields->bodyFomat(), 0);
    // Here the series nid is a JSON number. For a single title that alone would give VIDEO (see
    // the typeString rows), yet this title answers EPISODE.
    QCOMPARE(fields->series_nid().first()->nid(), QJsonValue(51000));
    QCOMPARE(fields->seasonValue(), QStringLiteral("2"));
    QCOMPARE(fields->episodeValue(), QStringLiteral("2"));
    QVERIFY(fields->instructorValue().isNull());
    QVERIFY(fields->castValue().isNull());
    QVERIFY(fields->studio().isNull());

    // An average sent as a list reads as no rating.
    QVERIFY(!node->fivestar()->average());
    // Without a usable average, starsCount is 0. Without a count record, usersCount is the text
    // "0".
    QCOMPARE(node->fivestar()->starsCount(), 0.0f);
    QCOMPARE(node->fivestar()->usersCount(), QStringLiteral("0"));

    // The golden episode has no usable preview, so the getter returns an empty pointer.
    QVERIFY(!node->preview());
    const auto feature = node->feature();
    QCOMPARE(feature->duration(), QStringLiteral("1490.6"));
    // 1490.6 s loses its fraction; 1490 = 24 × 60 + 50 gives 00:24:50.
    QCOMPARE(feature->humanReadableDuration(), QStringLiteral("00:24:50"));
    QCOMPARE(feature->isHD(), QStringLiteral("0"));
    QVERIFY(!feature->mediaAvailability());
    // Here offerings holds the text "12" rather than a number; isFree below answers true.
    QCOMPARE(feature->offerings(), QJsonArray({QStringLiteral("12")}));
    QCOMPARE(feature->georestrictions()->availability(), 1);
    // Availability 1 with one country gives the "Only available in" form.
    QCOMPARE(feature->countriesString(), QStringLiteral("Only available in United States"));
    QVERIFY(feature->isFree());

    // "[]" where a dictionary is expected, and null, leave the dictionary empty.
    QVERIFY(node->admin_category().isEmpty());
    QVERIFY(node->hero_image().isEmpty());
}

void TestModelNode::goldenSeries()
{
    const auto node = fromFile<MYRNode>(QStringLiteral("node-series.json"));

    QCOMPARE(node->nid(), QStringLiteral("51000"));
    QCOMPARE(node->nodeType(), int(MYRNode::SeriesType));
    QCOMPARE(node->typeString(), QStringLiteral("EPISODE"));
    QCOMPARE(node->largeImageURL(),
             QStringLiteral("https://img.orvio.example/covers/51000/hdtv_385x539.jpg"));
    // A series has no series of its own, so the pointer stays empty.
    QVERIFY(!node->series());

    const auto fields = node->fields();
    QVERIFY(fields->body().isEmpty());
    // The body list is empty, so the text comes from the teaser and bodyFomat falls to 0.
    QCOMPARE(fields->bodyValue(), QStringLiteral("Eight weeks of standing practice.For every level."));
    QCOMPARE(fields->bodyFomat(), 0);
    QVERIFY(fields->series_nid().isEmpty());
    QCOMPARE(fields->instructorValue(), QStringLiteral("Ada Moreno"));
    QVERIFY(fields->seasonValue().isNull());
    QVERIFY(fields->studio().isNull());

    QCOMPARE(node->fivestar()->averageStarsValue(), 3.2f);
    // 64 percent is 3.2 stars; rounding to a half star gives 3.0.
    QCOMPARE(node->fivestar()->starsCount(), 3.0f);
    QCOMPARE(node->fivestar()->usersCount(), QStringLiteral("0"));

    QVERIFY(!node->preview());
    // A feature without a usable duration formats as 00:00:00 rather than an empty text.
    QCOMPARE(node->feature()->humanReadableDuration(), QStringLiteral("00:00:00"));
    QVERIFY(node->feature()->georestrictions()->countries().isEmpty());
    QCOMPARE(node->feature()->countriesString(), QStringLiteral("Available Worldwide"));
    QCOMPARE(node->carousel_image().value(QStringLiteral("authenticated")).toString(),
             QStringLiteral("https://img.orvio.example/carousel/51000/member.jpg"));
}

void TestModelNode::plainTitleIsEmpty()
{
    // A default-constructed node that was never decoded. Every part pointer is empty and every
    // text is null, while nodeType is 0 and typeString still answers VIDEO.
    const MYRNode node;
    QVERIFY(node.nid().isNull());
    QVERIFY(node.type().isNull());
    QCOMPARE(node.nodeType(), 0);
    QVERIFY(!node.series() && !node.coverart_image() && !node.fields() && !node.fivestar());
    QVERIFY(!node.preview() && !node.feature());
    QVERIFY(node.admin_category().isEmpty() && node.carousel_image().isEmpty());
    QVERIFY(!node.categoryColor().isValid());
    QCOMPARE(node.progress(), 0.0f);
    QVERIFY(!node.showProgress());
    QVERIFY(!node.progressShowed());
    QCOMPARE(node.typeString(), QStringLiteral("VIDEO"));
    QVERIFY(node.deepLinkDescriptionString().isNull());
    QVERIFY(node.mediumImageURL().isNull());
    QVERIFY(node.largeImageURL().isNull());
}

void TestModelNode::nodeTypeFollowsType_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("nodeType");

    // Only the exact texts product_video, product_series and product_collection map to 1, 2 and 3.
    // Matching is case and blank sensitive, and anything else, including the LOADING placeholder,
    // gives 0.
    QTest::newRow("video") << QByteArray(R"({"type": "product_video"})") << 1;
    QTest::newRow("series") << QByteArray(R"({"type": "product_series"})") << 2;
    QTest::newRow("collection") << QByteArray(R"({"type": "product_collection"})") << 3;
    QTest::newRow("loading placeholder") << QByteArray(R"({"type": "LOADING"})") << 0;
    QTest::newRow("other letter case") << QByteArray(R"({"type": "Product_Video"})") << 0;
    QTest::newRow("trailing blank") << QByteArray(R"({"type": "product_video "})") << 0;
    QTest::newRow("missing") << QByteArray(R"({})") << 0;
    QTest::newRow("null") << QByteArray(R"({"type": null})") << 0;
    // A nodeType in the reply cannot contradict the type.
    QTest::newRow("nodeType key ignored") << QByteArray(R"({"nodeType": 2, "type": "product_video"})") << 1;
}

void TestModelNode::nodeTypeFollowsType()
{
    QFETCH(QByteArray, json);
    QFETCH(int, nodeType);
    const auto node = fromText<MYRNode>(json);
    QCOMPARE(node->nodeType(), nodeType);

    // Setting the type later (the paged lists' placeholder) moves nodeType with it.
    node->setType(QStringLiteral("product_series"));
    // nodeType follows setType at once, so a placeholder filled in later reports the new kind.
    QCOMPARE(node->nodeType(), 2);
    node->setType(QStringLiteral("LOADING"));
    QCOMPARE(node->nodeType(), 0);
}

void TestModelNode::typeString_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("typeString");

    const QString episode = QStringLiteral("EPISODE");
    const QString video = QStringLiteral("VIDEO");
    // For product type "single", the title is an episode only when its series_nid record holds a
    // nid that is a JSON string, even an empty one. A numeric or null nid, a record without a nid,
    // a plain id, an empty list, or no fields at all give VIDEO.
    QTest::newRow("single, text series nid")
        << QByteArray(R"({"product_type": "single", "fields": {"series_nid": [{"nid": "40010"}]}})")
        << episode;
    QTest::newRow("single, empty text series nid")
        << QByteArray(R"({"product_type": "single", "fields": {"series_nid": [{"nid": ""}]}})") << episode;
    QTest::newRow("single, numeric series nid")
        << QByteArray(R"({"product_type": "single", "fields": {"series_nid": [{"nid": 40010}]}})") << video;
    QTest::newRow("single, record without nid")
        << QByteArray(R"({"product_type": "single", "fields": {"series_nid": [{"target": "40010"}]}})")
        << video;
    QTest::newRow("single, null nid")
        << QByteArray(R"({"product_type": "single", "fields": {"series_nid": [{"nid": null}]}})") << video;
    QTest::newRow("single, empty list")
        << QByteArray(R"({"product_type": "single", "fields": {"series_nid": []}})") << video;
    QTest::newRow("single, list of plain ids")
        << QByteArray(R"({"product_type": "single", "fields": {"series_nid": ["40010"]}})") << video;
    QTest::newRow("single, no series nid")
        << QByteArray(R"({"product_type": "single", "fields": {}})") << video;
    QTest::newRow("single, no fields") << QByteArray(R"({"product_type": "single"})") << video;
    // The product types episode, episodic, segment and segmented give EPISODE whatever the fields
    // hold, even with a numeric series nid.
    QTest::newRow("episode") << QByteArray(R"({"product_type": "episode"})") << episode;
    QTest::newRow("episodic") << QByteArray(R"({"product_type": "episodic"})") << episode;
    QTest::newRow("segment") << QByteArray(R"({"product_type": "segment"})") << episode;
    QTest::newRow("segmented, numeric series nid")
        << QByteArray(R"({"product_type": "segmented", "fields": {"series_nid": [{"nid": 1}]}})") << episode;
    // The product type is compared case-sensitively: "Single" is not "single", so even a text
    // series nid gives VIDEO, as do collection and a missing type.
    QTest::newRow("Single in other case, text series nid")
        << QByteArray(R"({"product_type": "Single", "fields": {"series_nid": [{"nid": "40010"}]}})") << video;
    QTest::newRow("collection") << QByteArray(R"({"product_type": "collection"})") << video;
    QTest::newRow("missing") << QByteArray(R"({})") << video;
}

void TestModelNode::typeString()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, typeString);
    QCOMPARE(fromText<MYRNode>(json)->typeString(), typeString);
}

void TestModelNode::bodyValue_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QString>("bodyValue");

    // The first body record wins when its value is a non-empty string. An empty, numeric or
    // missing value falls back to the teaser's value, and a second body record is never read.
    QTest::newRow("body") << QByteArray(R"({"body": [{"value": "Body"}], "teaser": [{"value": "Teaser"}]})")
                          << QStringLiteral("Body");
    QTest::newRow("empty body, teaser")
        << QByteArray(R"({"body": [{"value": ""}], "teaser": [{"value": "Teaser"}]})")
        << QStringLiteral("Teaser");
    QTest::newRow("numeric body, teaser")
        << QByteArray(R"({"body": [{"value": 42}], "teaser": [{"value": "Teaser"}]})")
        << QStringLiteral("Teaser");
    QTest::newRow("body without value, teaser")
        << QByteArray(R"({"body": [{"format": "1"}], "teaser": [{"value": "Teaser"}]})")
        << QStringLiteral("Teaser");
    QTest::newRow("only the first body record counts")
        << QByteArray(R"({"body": [{"value": ""}, {"value": "Second"}], "teaser": [{"value": "Teaser"}]})")
        << QStringLiteral("Teaser");
    QTest::newRow("no body list, teaser")
        << QByteArray(R"({"teaser": [{"value": "Teaser"}]})") << QStringLiteral("Teaser");
    // With no usable text at all, the result is an empty string, never null (checked in
    // bodyValue).
    QTest::newRow("neither list") << QByteArray(R"({})") << QStringLiteral("");
    QTest::newRow("both lists empty") << QByteArray(R"({"body": [], "teaser": []})") << QStringLiteral("");
    QTest::newRow("both texts empty")
        << QByteArray(R"({"body": [{"value": ""}], "teaser": [{"value": ""}]})") << QStringLiteral("");
    QTest::newRow("paragraph break between words")
        << QByteArray(R"({"body": [{"value": "Sun\r\n\r\nMoon"}]})") << QStringLiteral("SunMoon");
    // \r\n\r\n breaks are removed in two passes. Here the first pass removes only the break in the
    // middle, leaving A\r\n\r\n\r\nB, and the second pass removes the leading four characters,
    // leaving A\r\nB.
    QTest::newRow("second pass removes a joined break")
        << QByteArray(R"({"body": [{"value": "A\r\n\r\r\n\r\n\n\r\nB"}]})") << QStringLiteral("A\r\nB");
    // Single line breaks and surrounding blanks are kept; the text is not trimmed.
    QTest::newRow("single line breaks stay")
        << QByteArray(R"({"body": [{"value": "A\r\nB\nC"}]})") << QStringLiteral("A\r\nB\nC");
    QTest::newRow("no trimming") << QByteArray(R"({"teaser": [{"value": "  Wide  "}]})")
                                 << QStringLiteral("  Wide  ");
}

void TestModelNode::bodyValue()
{
    QFETCH(QByteArray, fields);
    QFETCH(QString, bodyValue);
    const auto node = nodeWithFields(fields);
    const QString text = node->fields()->bodyValue();
    QCOMPARE(text, bodyValue);
    // QCOMPARE counts an empty and a null QString as equal, so the result is also checked to be
    // non-null.
    QVERIFY(!text.isNull());
    // The deep link description is the fields' bodyValue whenever fields are present.
    QCOMPARE(node->deepLinkDescriptionString(), bodyValue);
}

void TestModelNode::studioIsTakenBeforeTheMapping_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QString>("studio");

    // The first record's value is converted to text: 7 gives "7", and an empty text stays empty
    // rather than null.
    QTest::newRow("first record's value")
        << QByteArray(R"({"studio": [{"value": "Lotus"}, {"value": "Other"}]})") << QStringLiteral("Lotus");
    QTest::newRow("numeric value") << QByteArray(R"({"studio": [{"value": 7}]})") << QStringLiteral("7");
    QTest::newRow("empty text value") << QByteArray(R"({"studio": [{"value": ""}]})") << QStringLiteral("");
    // A null or missing value, an empty or null list, and a list of plain texts all leave studio
    // null.
    QTest::newRow("null value") << QByteArray(R"({"studio": [{"value": null}]})") << QString();
    QTest::newRow("record without value") << QByteArray(R"({"studio": [{"name": "Lotus"}]})") << QString();
    QTest::newRow("empty list") << QByteArray(R"({"studio": []})") << QString();
    QTest::newRow("null") << QByteArray(R"({"studio": null})") << QString();
    QTest::newRow("list of plain texts") << QByteArray(R"({"studio": ["Lotus"]})") << QString();
    // A plain text would be set by the generic mapping, an object logged by it:
    // neither happens, since the key is taken out first.
    QTest::newRow("plain text") << QByteArray(R"({"studio": "Lotus"})") << QString();
    QTest::newRow("object") << QByteArray(R"({"studio": {"value": "Lotus"}})") << QString();
}

void TestModelNode::studioIsTakenBeforeTheMapping()
{
    QFETCH(QByteArray, fields);
    QFETCH(QString, studio);
    const QString decoded = nodeWithFields(fields)->fields()->studio();
    QCOMPARE(decoded, studio);
    // Compared separately because QCOMPARE alone would accept a null studio for the "empty text
    // value" row.
    QCOMPARE(decoded.isNull(), studio.isNull());
}

void TestModelNode::firstRecordGettersOfAbsentOrEmptyLists_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QString>("warning");

    QTest::newRow("no lists") << QByteArray(R"({})") << QString();
    QTest::newRow("empty lists")
        << QByteArray(R"({"body": [], "season": [], "episode": [], "cast": [], "producer": [], "director": [],
                          "instructor": []})")
        << QString();
    QTest::newRow("null lists")
        << QByteArray(R"({"body": null, "season": null, "episode": null, "cast": null, "producer": null,
                          "director": null, "instructor": null})")
        << QString();
    QTest::newRow("lists of plain values")
        << QByteArray(R"({"body": ["x"], "season": ["1"], "episode": [2], "cast": ["A"], "producer": ["B"],
                          "director": ["C"], "instructor": ["D"]})")
        << QString();
    QTest::newRow("records without value")
        << QByteArray(R"({"body": [{}], "season": [{}], "episode": [{}], "cast": [{}], "producer": [{}],
                          "director": [{}], "instructor": [{}]})")
        << QString();
    // A record where a list belongs is dropped by the mapping with the setter warning, so season
    // ends up absent like the other keys.
    QTest::newRow("a record where a list belongs") << QByteArray(R"({"season": {"value": "1"}})")
                                                   << ModelFixture::setterWarning("MYRNodeFields", "season");
}

void TestModelNode::firstRecordGettersOfAbsentOrEmptyLists()
{
    QFETCH(QByteArray, fields);
    QFETCH(QString, warning);
    expectWarning(warning);
    // product_type single is added so that typeString checks the no-series path. Without a
    // series_nid record it must answer VIDEO.
    const auto node = nodeWithFields(fields, R"("product_type": "single")");
    const auto f = node->fields();
    QVERIFY(f);
    QVERIFY(f->seasonValue().isNull());
    QVERIFY(f->episodeValue().isNull());
    QVERIFY(f->castValue().isNull());
    QVERIFY(f->producerValue().isNull());
    QVERIFY(f->directorValue().isNull());
    QVERIFY(f->instructorValue().isNull());
    QCOMPARE(f->bodyFomat(), 0);
    QCOMPARE(f->bodyValue(), QStringLiteral(""));
    QCOMPARE(node->typeString(), QStringLiteral("VIDEO"));
}

void TestModelNode::titleWithoutPartsGivesEmptyResults()
{
    // Parts sent in forms the classes do not take are left out; every getter
    // still answers its empty result.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(ModelFixture::setterWarning("MYRNode", "fields")));
    // fields and coverart_image sent as lists are dropped with the setter warning. fivestar as
    // text, feature as a number and preview as an empty list are dropped with no warning, which
    // failOnWarning confirms.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(ModelFixture::setterWarning("MYRNode", "coverart_image")));
    const auto node =
        fromText<MYRNode>(R"({"product_type": "single", "fields": [{"series_nid": [{"nid": "1"}]}],
        "coverart_image": [{"roku_214x306": "https://img.orvio.example/x.jpg"}], "fivestar": "4", "feature": 12,
        "preview": []})");
    QVERIFY(!node->fields());
    QVERIFY(!node->coverart_image());
    QVERIFY(!node->fivestar());
    QVERIFY(!node->feature());
    QVERIFY(!node->preview());
    // With no fields there is no series nid, so a single title answers VIDEO.
    QCOMPARE(node->typeString(), QStringLiteral("VIDEO"));
    QVERIFY(node->deepLinkDescriptionString().isNull());
    QVERIFY(node->mediumImageURL().isNull());
    QVERIFY(node->largeImageURL().isNull());
}

void TestModelNode::durations_data()
{
    QTest::addColumn<QByteArray>("duration");
    QTest::addColumn<QString>("text");

    // humanReadableDuration reads the number, drops the fraction and writes hours:minutes:seconds
    // with at least two digits each. For example, 3725 = 1 × 3600 + 2 × 60 + 5 gives 01:02:05.
    QTest::newRow("0") << QByteArray(R"("duration": "0")") << QStringLiteral("00:00:00");
    QTest::newRow("59.9") << QByteArray(R"("duration": "59.9")") << QStringLiteral("00:00:59");
    QTest::newRow("3725") << QByteArray(R"("duration": "3725")") << QStringLiteral("01:02:05");
    // Hours are not capped: 360000 s is 100 h and prints three digits.
    QTest::newRow("360000, three hour digits")
        << QByteArray(R"("duration": "360000")") << QStringLiteral("100:00:00");
    QTest::newRow("number 3725") << QByteArray(R"("duration": 3725)") << QStringLiteral("01:02:05");
    QTest::newRow("number 59.9") << QByteArray(R"("duration": 59.9)") << QStringLiteral("00:00:59");
    QTest::newRow("one hour exactly") << QByteArray(R"("duration": "3600")") << QStringLiteral("01:00:00");
    // A text is read up to its leading number, so "3725 s" counts as 3725. A JSON number works the
    // same as its text form.
    QTest::newRow("leading number of a text")
        << QByteArray(R"("duration": "3725 s")") << QStringLiteral("01:02:05");
    // A missing, null or non-numeric value, -0, and a value too large for a float all give
    // 00:00:00.
    QTest::newRow("missing") << QByteArray(R"("nid": "1")") << QStringLiteral("00:00:00");
    QTest::newRow("null") << QByteArray(R"("duration": null)") << QStringLiteral("00:00:00");
    QTest::newRow("not a number") << QByteArray(R"("duration": "n/a")") << QStringLiteral("00:00:00");
    QTest::newRow("negative zero") << QByteArray(R"("duration": "-0")") << QStringLiteral("00:00:00");
    QTest::newRow("beyond single precision")
        << QByteArray(R"("duration": 1e300)") << QStringLiteral("00:00:00");
}

void TestModelNode::durations()
{
    QFETCH(QByteArray, duration);
    QFETCH(QString, text);
    // The same duration key goes into both preview and feature, so each row checks that both types
    // format it alike.
    const auto node = fromText<MYRNode>("{\"preview\": {" + duration + "}, \"feature\": {" + duration + "}}");
    QCOMPARE(node->preview()->humanReadableDuration(), text);
    QCOMPARE(node->feature()->humanReadableDuration(), text);
}

void TestModelNode::progressString_data()
{
    QTest::addColumn<QString>("duration");
    QTest::addColumn<float>("fraction");
    QTest::addColumn<QString>("text");

    // progressString scales the duration by the fraction before formatting. For example, 360000 ×
    // 0.25 = 90000 s gives 25:00:00, and a null duration gives zeros.
    QTest::newRow("half of an hour") << QStringLiteral("3600") << 0.5f << QStringLiteral("00:30:00");
    QTest::newRow("start") << QStringLiteral("3725") << 0.0f << QStringLiteral("00:00:00");
    QTest::newRow("end") << QStringLiteral("3725") << 1.0f << QStringLiteral("01:02:05");
    QTest::newRow("quarter of 100 hours") << QStringLiteral("360000") << 0.25f << QStringLiteral("25:00:00");
    QTest::newRow("no duration") << QString() << 0.7f << QStringLiteral("00:00:00");
}

void TestModelNode::progressString()
{
    QFETCH(QString, duration);
    QFETCH(float, fraction);
    QFETCH(QString, text);
    // A feature built directly, with the duration set as the text form the reply uses.
    MYRNodeFeature feature;
    feature.setDuration(duration);
    QCOMPARE(feature.progressString(fraction), text);
}

void TestModelNode::countriesString_data()
{
    QTest::addColumn<QByteArray>("feature");
    QTest::addColumn<QString>("text");

    // Availability 1 gives "Only available in" and 2 gives "Not available in". Any other value, a
    // missing one, or georestrictions as text give "Available Worldwide". The text "2" counts as
    // 2.
    QTest::newRow("only in one country")
        << QByteArray(R"({"georestrictions": {"availability": 1, "countries": {"FR": "France"}}})")
        << QStringLiteral("Only available in France");
    // Names are listed in country-code order, so CA before MX gives "Canada and Mexico". Names are
    // joined with ", " and with " and " before the last.
    QTest::newRow("not in two countries")
        << QByteArray(
               R"({"georestrictions": {"availability": 2, "countries": {"MX": "Mexico", "CA": "Canada"}}})")
        << QStringLiteral("Not available in Canada and Mexico");
    QTest::newRow("not in three countries") << QByteArray(R"({"georestrictions": {"availability": 2,
                          "countries": {"FR": "France", "DE": "Germany", "IT": "Italy"}}})")
                                            << QStringLiteral("Not available in Germany, France and Italy");
    QTest::newRow("only in four countries")
        << QByteArray(R"({"georestrictions": {"availability": 1,
                          "countries": {"AT": "Austria", "BE": "Belgium", "CH": "Switzerland", "DK": "Denmark"}}})")
        << QStringLiteral("Only available in Austria, Belgium, Switzerland and Denmark");
    // With no countries, or countries sent as an empty list, the prefix is still returned with its
    // trailing space.
    QTest::newRow("only in, no countries")
        << QByteArray(R"({"georestrictions": {"availability": 1}})") << QStringLiteral("Only available in ");
    QTest::newRow("only in, countries as an empty list")
        << QByteArray(R"({"georestrictions": {"availability": 1, "countries": []}})")
        << QStringLiteral("Only available in ");
    QTest::newRow("availability as text")
        << QByteArray(R"({"georestrictions": {"availability": "2", "countries": {"US": "United States"}}})")
        << QStringLiteral("Not available in United States");
    QTest::newRow("everywhere")
        << QByteArray(R"({"georestrictions": {"availability": 3, "countries": {"US": "United States"}}})")
        << QStringLiteral("Available Worldwide");
    QTest::newRow("missing availability")
        << QByteArray(R"({"georestrictions": {"countries": {"US": "United States"}}})")
        << QStringLiteral("Available Worldwide");
    QTest::newRow("unknown availability")
        << QByteArray(R"({"georestrictions": {"availability": 7}})") << QStringLiteral("Available Worldwide");
    QTest::newRow("no georestrictions") << QByteArray(R"({})") << QStringLiteral("Available Worldwide");
    QTest::newRow("georestrictions as text")
        << QByteArray(R"({"georestrictions": "1"})") << QStringLiteral("Available Worldwide");
}

void TestModelNode::countriesString()
{
    QFETCH(QByteArray, feature);
    QFETCH(QString, text);
    // Decoded straight as a feature, without a surrounding node.
    QCOMPARE(fromText<MYRNodeFeature>(feature)->countriesString(), text);
}

void TestModelNode::rating_data()
{
    QTest::addColumn<QByteArray>("fivestar");
    QTest::addColumn<float>("stars");
    QTest::addColumn<float>("average");
    QTest::addColumn<QString>("users");
    QTest::addColumn<QString>("warning");

    const QString none;
    // starsCount rounds the average to a half star, with halves rounding up. For example, 64 → 3.2
    // → 3.0, 65 → 3.25 → 3.5, 95 → 4.75 → 5.0, and 87.5 → 4.375 → 4.5.
    QTest::newRow("70") << QByteArray(R"({"average": {"value": "70"}, "count": {"value": "12"}})") << 3.5f
                        << 3.5f << QStringLiteral("12") << none;
    QTest::newRow("64") << QByteArray(R"({"average": {"value": "64"}})") << 3.0f << 3.2f
                        << QStringLiteral("0") << none;
    QTest::newRow("65") << QByteArray(R"({"average": {"value": "65"}})") << 3.5f << 3.25f
                        << QStringLiteral("0") << none;
    QTest::newRow("95") << QByteArray(R"({"average": {"value": "95"}})") << 5.0f << 4.75f
                        << QStringLiteral("0") << none;
    QTest::newRow("100") << QByteArray(R"({"average": {"value": "100"}})") << 5.0f << 5.0f
                         << QStringLiteral("0") << none;
    QTest::newRow("0") << QByteArray(R"({"average": {"value": "0"}})") << 0.0f << 0.0f << QStringLiteral("0")
                       << none;
    QTest::newRow("number 87.5") << QByteArray(R"({"average": {"value": 87.5}, "count": {"value": 3}})")
                                 << 4.5f << 4.375f << QStringLiteral("3") << none;
    QTest::newRow("average without value")
        << QByteArray(R"({"average": {}})") << 0.0f << 0.0f << QStringLiteral("0") << none;
    QTest::newRow("no average, no count")
        << QByteArray(R"({"user": {"value": "60"}})") << 0.0f << 0.0f << QStringLiteral("0") << none;
    // An average sent as a number or as an empty list is dropped with no warning. A list of
    // records is dropped with the setter warning. Either way the star values are 0 and usersCount
    // is "0".
    QTest::newRow("average as a number")
        << QByteArray(R"({"average": 80, "count": 4})") << 0.0f << 0.0f << QStringLiteral("0") << none;
    QTest::newRow("average as an empty list")
        << QByteArray(R"({"average": [], "count": []})") << 0.0f << 0.0f << QStringLiteral("0") << none;
    QTest::newRow("average as a list of records")
        << QByteArray(R"({"average": [{"value": "80"}]})") << 0.0f << 0.0f << QStringLiteral("0")
        << ModelFixture::setterWarning("MYRNodeFivestar", "average");
    // A count record without a value gives an empty user count rather than "0".
    QTest::newRow("count without value")
        << QByteArray(R"({"count": {}})") << 0.0f << 0.0f << QString() << none;
}

void TestModelNode::rating()
{
    QFETCH(QByteArray, fivestar);
    QFETCH(float, stars);
    QFETCH(float, average);
    QFETCH(QString, users);
    QFETCH(QString, warning);
    expectWarning(warning);
    // Decoded straight as a rating object, so the average and count keys sit at the top level of
    // the row's JSON.
    const auto rating = fromText<MYRNodeFivestar>(fivestar);
    QCOMPARE(rating->starsCount(), stars);
    QCOMPARE(rating->averageStarsValue(), average);
    QCOMPARE(rating->usersCount(), users);
}

// Runs the slots without a GUI application object. The .moc include supplies the meta-object code
// for the Q_OBJECT class defined in this .cpp file.
QTEST_GUILESS_MAIN(TestModelNode)
#include "tst_model_node.moc"
