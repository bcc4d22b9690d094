/*
 * Checks how the guide models MYRGuide, MYRGuideDay and MYRUserGuide decode golden reply files and
 * small JSON snippets, and what their picture, banner and metadata getters answer. Every object is
 * built through ModelFixture, which parses the text and hands the object to
 * WJObject::fromDictionary, so these models are decoded the same way the service client decodes a
 * reply. init runs before each case: it makes any warning that was not announced with
 * ignoreMessage fail the case, and it installs a 1024-wide tablet as the current DeviceProfile.
 * cleanup resets that profile after each case. The banner getter depends on the device, so
 * bannerChoice installs its own idiom and width for each row.
 */
#include "platform/DeviceProfile.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "service/model/MYRUserGuide.h"
#include "tst_model_fixture.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSizeF>
#include <QTest>

using ModelFixture::fromFile;
using ModelFixture::fromText;
using orvio::DeviceProfile;

namespace {

// Starts from the desktop profile, overrides only the idiom and the width, and makes the result
// current. The height is fixed at 768 because no case varies it. The profile stays current until
// cleanup calls resetCurrent, so a case that calls this replaces the tablet that init set.
void useDevice(DeviceProfile::Idiom idiom, double screenWidth)
{
    DeviceProfile profile = DeviceProfile::desktop();
    profile.setIdiom(idiom);
    profile.setScreenSize(QSizeF(screenWidth, 768));
    DeviceProfile::setCurrent(profile);
}

// Prefix of the guide's picture URLs in the fixtures. Expected values append only the file name,
// e.g. kBaseUrl plus hdtv_250x350.jpg for the medium picture.
const QString kBaseUrl = QStringLiteral("https://img.orvio.example/guides/60100/");

} // namespace

// QTEST_GUILESS_MAIN runs these slots in declaration order, with init before and cleanup after
// each one. Each *_data slot supplies the rows for the slot of the same name without the suffix.
class TestModelGuide : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void goldenGuide();
    void goldenGuideDay();
    void goldenUserGuides();
    void pictureGettersReadTheGuidePictures();

    void bannerChoice_data();
    void bannerChoice();
    void metadataString_data();
    void metadataString();
};

void TestModelGuide::init()
{
    // A pattern that matches every text makes any warning not registered first through
    // ignoreMessage fail the case. Because of this, a key that the mapping drops with a warning
    // cannot pass unnoticed.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // The default device for every case. With a tablet 1024 wide the banner getter picks the
    // 2048x348 size, which goldenGuide and goldenGuideDay expect.
    useDevice(DeviceProfile::Idiom::Tablet, 1024);
}

void TestModelGuide::cleanup()
{
    // Without this reset, a device installed by one bannerChoice row would still be current in the
    // next case.
    DeviceProfile::resetCurrent();
}

void TestModelGuide::goldenGuide()
{
    // fromFile reads the file under tests/data/models/ below the source directory named by the
    // environment. If the file is missing or is not valid JSON, it ends the whole run through
    // qFatal rather than failing a single case.
    const auto guide = fromFile<MYRGuide>(QStringLiteral("guide.json"));

    // The title model's parts...
    QCOMPARE(guide->nid(), QStringLiteral("60100"));
    QCOMPARE(guide->title(), QStringLiteral("21 Days of Mindful Movement"));
    QCOMPARE(guide->type(), QStringLiteral("guide"));
    // The type text "guide" is none of the product types that nodeTypeFollowsType maps, so
    // nodeType is 0. typeString still answers VIDEO.
    QCOMPARE(guide->nodeType(), 0);
    QCOMPARE(guide->typeString(), QStringLiteral("VIDEO"));
    QCOMPARE(guide->fields()->bodyValue(), QStringLiteral("Three weeks, one short practice a day."));
    QVERIFY(guide->coverart_image());

    // ...and the guide's own.
    QCOMPARE(guide->status(), QStringLiteral("1"));
    QCOMPARE(guide->promote(), QStringLiteral("1"));
    QCOMPARE(guide->path(), QStringLiteral("guides/21-days-of-mindful-movement"));
    QCOMPARE(guide->guide_subtype(), QStringLiteral("daily"));
    QCOMPARE(guide->total_days(), 21);
    // dates and responsys stay raw JSON objects, so their entries are read with value() and
    // converted here.
    QCOMPARE(guide->dates().value(QStringLiteral("start")).toString(), QStringLiteral("2015-01-05"));
    QCOMPARE(guide->responsys().value(QStringLiteral("campaign")).toString(), QStringLiteral("mindful21"));

    // Each size of the main picture has its own getter. The expected URLs differ only in the file
    // name after kBaseUrl.
    const auto main = guide->guide_main_image();
    QVERIFY(main);
    QCOMPARE(main->roku_158x204(), kBaseUrl + QStringLiteral("roku_158x204.jpg"));
    QCOMPARE(main->roku_214x306(), kBaseUrl + QStringLiteral("roku_214x306.jpg"));
    QCOMPARE(main->hdtv_190x266(), kBaseUrl + QStringLiteral("hdtv_190x266.jpg"));
    QCOMPARE(main->hdtv_250x350(), kBaseUrl + QStringLiteral("hdtv_250x350.jpg"));
    QCOMPARE(main->hdtv_385x539(), kBaseUrl + QStringLiteral("hdtv_385x539.jpg"));
    QCOMPARE(main->hdtv_500x700(), kBaseUrl + QStringLiteral("hdtv_500x700.jpg"));
    const auto banner = guide->guide_app_splash_image();
    QVERIFY(banner);
    QCOMPARE(banner->ios_1334x286(), kBaseUrl + QStringLiteral("banner_1334x286.jpg"));
    QCOMPARE(banner->ios_2048x348(), kBaseUrl + QStringLiteral("banner_2048x348.jpg"));
    QCOMPARE(banner->ios_3072x567(), kBaseUrl + QStringLiteral("banner_3072x567.jpg"));

    // The guide's pictures replace the cover art, also through a title pointer.
    const std::shared_ptr<MYRNode> asTitle = guide;
    // The call goes through a MYRNode pointer on purpose, to show that the guide's picture choice
    // also applies through the base type. Medium is the 250x350 picture and large the 500x700 one,
    // not the roku_214x306 and hdtv_385x539 cover sizes that a plain title uses.
    QCOMPARE(asTitle->mediumImageURL(), kBaseUrl + QStringLiteral("hdtv_250x350.jpg"));
    QCOMPARE(asTitle->largeImageURL(), kBaseUrl + QStringLiteral("hdtv_500x700.jpg"));
    // The 2048x348 size follows from the 1024-wide tablet set in init, matching the "tablet 1024"
    // row of bannerChoice.
    QCOMPARE(guide->bannerImageURL(), kBaseUrl + QStringLiteral("banner_2048x348.jpg"));
}

void TestModelGuide::goldenGuideDay()
{
    const auto day = fromFile<MYRGuideDay>(QStringLiteral("guide-day.json"));

    QCOMPARE(day->nid(), QStringLiteral("60103"));
    QCOMPARE(day->title(), QStringLiteral("Day 3: Grounding"));
    // The day's type maps to VideoType, unlike the guide itself, whose nodeType is 0.
    QCOMPARE(day->nodeType(), int(MYRNode::VideoType));
    QCOMPARE(day->status(), QStringLiteral("1"));
    QCOMPARE(day->path(), QStringLiteral("guides/21-days-of-mindful-movement/day-3"));
    QCOMPARE(day->guide_subtype(), QStringLiteral("daily"));
    QCOMPARE(day->promote(), QStringLiteral("0"));
    QCOMPARE(day->order(), QStringLiteral("3"));
    QCOMPARE(day->teacher_metadata().size(), 3);
    // The pairs come out ordered by key and joined with ", ", as the metadataString rows show in
    // detail.
    QCOMPARE(day->metadataString(), QStringLiteral("Level: Beginner, Style: Hatha, Teacher: Mara Lindqvist"));
    // The day's own feature is its main video.
    QCOMPARE(day->feature()->nid(), QStringLiteral("60113"));
    QCOMPARE(day->feature()->humanReadableDuration(), QStringLiteral("00:21:00"));
    // offerings stays a raw QJsonArray, so the comparison is against a JSON array holding the
    // number 40.
    QCOMPARE(day->feature()->offerings(), QJsonArray({40}));
    // The day's pictures come from its own record, under days/3/ below the guide's prefix, not
    // from the parent guide.
    QCOMPARE(day->mediumImageURL(), kBaseUrl + QStringLiteral("days/3/hdtv_250x350.jpg"));
    QCOMPARE(day->largeImageURL(), kBaseUrl + QStringLiteral("days/3/hdtv_500x700.jpg"));

    const auto guide = day->parent_guide();
    QVERIFY(guide);
    // parent_guide is decoded as a full MYRGuide, so it answers the guide's own picture getters
    // and the device-dependent banner.
    QCOMPARE(guide->className(), QStringLiteral("MYRGuide"));
    QCOMPARE(guide->nid(), QStringLiteral("60100"));
    QCOMPARE(guide->total_days(), 21);
    QCOMPARE(guide->mediumImageURL(), kBaseUrl + QStringLiteral("hdtv_250x350.jpg"));
    QCOMPARE(guide->largeImageURL(), kBaseUrl + QStringLiteral("hdtv_500x700.jpg"));
    QCOMPARE(guide->bannerImageURL(), kBaseUrl + QStringLiteral("banner_2048x348.jpg"));

    const MYRNodeList videos = day->videos();
    QCOMPARE(videos.size(), 2);
    // Entries of videos are plain MYRNode objects, so their medium picture is the roku_214x306
    // cover, as for any title. The second entry's typeString is EPISODE while the first's is
    // VIDEO.
    QCOMPARE(videos.at(0)->className(), QStringLiteral("MYRNode"));
    QCOMPARE(videos.at(0)->nid(), QStringLiteral("48213"));
    QCOMPARE(videos.at(0)->typeString(), QStringLiteral("VIDEO"));
    QCOMPARE(videos.at(0)->mediumImageURL(),
             QStringLiteral("https://img.orvio.example/covers/48213/roku_214x306.jpg"));
    QCOMPARE(videos.at(0)->feature()->humanReadableDuration(), QStringLiteral("01:02:05"));
    QCOMPARE(videos.at(1)->title(), QStringLiteral("Roots of Balance, Part 2"));
    QCOMPARE(videos.at(1)->typeString(), QStringLiteral("EPISODE"));
    QCOMPARE(videos.at(1)->feature()->humanReadableDuration(), QStringLiteral("00:24:50"));

    QVERIFY(day->recommended_video());
    // The recommended video may be a series; here its nodeType is SeriesType.
    QCOMPARE(day->recommended_video()->nodeType(), int(MYRNode::SeriesType));
    QCOMPARE(day->recommended_video()->title(), QStringLiteral("Roots of Balance"));
}

void TestModelGuide::goldenUserGuides()
{
    // The file holds a JSON array rather than one object, so it is read with ModelFixture::file
    // and each entry is decoded on its own instead of through fromFile.
    const QJsonArray list = ModelFixture::file(QStringLiteral("user-guides.json")).array();
    QCOMPARE(list.size(), 2);
    // The joined guides have no banner: the entry is dropped with the mapping's warning.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(ModelFixture::setterWarning("MYRUserGuide", "guide_app_splash_image")));
    // A single ignoreMessage covers one occurrence, so across both decodes the test accepts
    // exactly one dropped guide_app_splash_image. A second such warning would trip failOnWarning.
    const auto started = WJObject::fromDictionary<MYRUserGuide>(list.at(0).toObject());
    const auto notStarted = WJObject::fromDictionary<MYRUserGuide>(list.at(1).toObject());

    QCOMPARE(started->nid(), QStringLiteral("60100"));
    QCOMPARE(started->title(), QStringLiteral("21 Days of Mindful Movement"));
    QCOMPARE(started->total_days(), 21);
    QCOMPARE(started->mediumImageURL(), kBaseUrl + QStringLiteral("hdtv_250x350.jpg"));
    QCOMPARE(started->largeImageURL(), kBaseUrl + QStringLiteral("hdtv_500x700.jpg"));
    // current_day carries the user's progress; published, order and completed are kept as texts
    // such as "1".
    const auto day = started->current_day();
    QVERIFY(day);
    QCOMPARE(day->nid(), QStringLiteral("60104"));
    QCOMPARE(day->title(), QStringLiteral("Day 4: Open Hips"));
    QCOMPARE(day->published(), QStringLiteral("1"));
    QCOMPARE(day->order(), QStringLiteral("4"));
    QCOMPARE(day->completed(), QStringLiteral("1"));

    QCOMPARE(notStarted->total_days(), 7);
    QCOMPARE(notStarted->mediumImageURL(),
             QStringLiteral("https://img.orvio.example/guides/60200/hdtv_250x350.jpg"));
    // This guide has only the medium size. The large getter gives a null string and does not fall
    // back to another picture.
    QVERIFY(notStarted->largeImageURL().isNull());
    // Joined but not started.
    QCOMPARE(notStarted->current_day()->order(), QStringLiteral("0"));
    QCOMPARE(notStarted->current_day()->completed(), QStringLiteral("0"));
}

void TestModelGuide::pictureGettersReadTheGuidePictures()
{
    // Cover art is present, but the guide classes never fall back to it.
    const QByteArray cover = R"("coverart_image": {"roku_214x306": "https://img.orvio.example/c.jpg",
                                                   "hdtv_385x539": "https://img.orvio.example/d.jpg"})";
    // Only cover art is given, wrapped in braces, so any non-null picture would have to come from
    // the cover.
    const auto guide = fromText<MYRGuide>("{" + cover + "}");
    QVERIFY(guide->mediumImageURL().isNull());
    QVERIFY(guide->largeImageURL().isNull());
    QVERIFY(guide->bannerImageURL().isNull());
    const auto day = fromText<MYRGuideDay>("{" + cover + "}");
    QVERIFY(day->mediumImageURL().isNull());
    QVERIFY(day->largeImageURL().isNull());
    // A user guide decoded from an empty object has no pictures either.
    QVERIFY(fromText<MYRUserGuide>("{}")->mediumImageURL().isNull());
    QVERIFY(fromText<MYRUserGuide>("{}")->largeImageURL().isNull());

    // A picture record without the size asked for gives nothing either.
    const auto partial =
        fromText<MYRGuideDay>(R"({"guide_day_main_image": {"hdtv_385x539": "https://x/y.jpg"}})");
    // The record holds only hdtv_385x539, the size a plain title uses for large. The day reads
    // hdtv_250x350 and hdtv_500x700 instead, so both getters stay null.
    QVERIFY(partial->mediumImageURL().isNull());
    QVERIFY(partial->largeImageURL().isNull());
}

void TestModelGuide::bannerChoice_data()
{
    QTest::addColumn<bool>("tablet");
    QTest::addColumn<double>("width");
    QTest::addColumn<QByteArray>("banner");
    QTest::addColumn<QString>("url");

    const QByteArray all = R"({"ios_1334x286": "https://b/1334.jpg", "ios_2048x348": "https://b/2048.jpg",
                              "ios_3072x567": "https://b/3072.jpg"})";
    // A tablet wider than 1024 takes 3072x567; 1025 already does. A tablet at 1024 or narrower,
    // including width 0, takes 2048x348.
    QTest::newRow("tablet 1366") << true << 1366.0 << all << QStringLiteral("https://b/3072.jpg");
    QTest::newRow("tablet 1025") << true << 1025.0 << all << QStringLiteral("https://b/3072.jpg");
    QTest::newRow("tablet 1024") << true << 1024.0 << all << QStringLiteral("https://b/2048.jpg");
    QTest::newRow("tablet 768") << true << 768.0 << all << QStringLiteral("https://b/2048.jpg");
    QTest::newRow("tablet without a screen") << true << 0.0 << all << QStringLiteral("https://b/2048.jpg");
    // A phone takes 1334x286 at any width, even 1366.
    QTest::newRow("phone 375") << false << 375.0 << all << QStringLiteral("https://b/1334.jpg");
    QTest::newRow("phone 1366") << false << 1366.0 << all << QStringLiteral("https://b/1334.jpg");
    // When the chosen size is missing, no other size stands in. The expected url is a null
    // QString, not an empty one.
    QTest::newRow("tablet 1366, large size missing")
        << true << 1366.0
        << QByteArray(R"({"ios_1334x286": "https://b/1334.jpg", "ios_2048x348": "https://b/2048.jpg"})")
        << QString();
    QTest::newRow("phone, phone size missing")
        << false << 375.0
        << QByteArray(R"({"ios_2048x348": "https://b/2048.jpg", "ios_3072x567": "https://b/3072.jpg"})")
        << QString();
    QTest::newRow("no banner sizes") << true << 1024.0 << QByteArray("{}") << QString();
}

void TestModelGuide::bannerChoice()
{
    QFETCH(bool, tablet);
    QFETCH(double, width);
    QFETCH(QByteArray, banner);
    QFETCH(QString, url);
    // The device is installed before the guide is decoded and read, so the choice sees this row's
    // idiom and width rather than the tablet from init.
    useDevice(tablet ? DeviceProfile::Idiom::Tablet : DeviceProfile::Idiom::Phone, width);

    const auto guide = fromText<MYRGuide>("{\"guide_app_splash_image\": " + banner + "}");
    // The picture record's own getter and the guide's getter must give the same URL.
    QCOMPARE(guide->guide_app_splash_image()->bannerImageURL(), url);
    QCOMPARE(guide->bannerImageURL(), url);
    // QCOMPARE on QString counts null and empty as equal, so nullness is compared separately. A
    // missing size must yield null.
    QCOMPARE(guide->bannerImageURL().isNull(), url.isNull());
}

void TestModelGuide::metadataString_data()
{
    QTest::addColumn<QByteArray>("day");
    QTest::addColumn<QString>("line");

    // metadataString writes "key: value" pairs ordered by key and joined with ", ". The two-pair
    // row shows Style placed before Teacher although it comes second in the JSON.
    QTest::newRow("one pair") << QByteArray(R"({"teacher_metadata": {"Teacher": "Mara Lindqvist"}})")
                              << QStringLiteral("Teacher: Mara Lindqvist");
    QTest::newRow("two pairs") << QByteArray(R"({"teacher_metadata": {"Teacher": "Mara", "Style": "Hatha"}})")
                               << QStringLiteral("Style: Hatha, Teacher: Mara");
    QTest::newRow("three pairs")
        << QByteArray(R"({"teacher_metadata": {"Teacher": "Mara", "Style": "Hatha", "Level": "All"}})")
        << QStringLiteral("Level: All, Style: Hatha, Teacher: Mara");
    // A number prints as its digits, e.g. 20 gives "20". null leaves nothing after ": ". A list
    // prints as compact JSON.
    QTest::newRow("number value") << QByteArray(R"({"teacher_metadata": {"Minutes": 20}})")
                                  << QStringLiteral("Minutes: 20");
    QTest::newRow("null value") << QByteArray(R"({"teacher_metadata": {"Level": null}})")
                                << QStringLiteral("Level: ");
    QTest::newRow("list value") << QByteArray(R"({"teacher_metadata": {"Props": ["mat", "block"]}})")
                                << QStringLiteral(R"(Props: ["mat","block"])");
    // An empty object, an empty list where an object belongs, or a missing key all give an empty
    // line.
    QTest::newRow("empty") << QByteArray(R"({"teacher_metadata": {}})") << QStringLiteral("");
    QTest::newRow("empty list") << QByteArray(R"({"teacher_metadata": []})") << QStringLiteral("");
    QTest::newRow("missing") << QByteArray(R"({})") << QStringLiteral("");
}

void TestModelGuide::metadataString()
{
    QFETCH(QByteArray, day);
    QFETCH(QString, line);
    const QString text = fromText<MYRGuideDay>(day)->metadataString();
    QCOMPARE(text, line);
    // The result is empty but never null. This is checked separately because QCOMPARE treats an
    // empty and a null QString alike.
    QVERIFY(!text.isNull());
}

// Runs the slots without a GUI application object. The .moc include supplies the meta-object code
// for the Q_OBJECT class defined in this .cpp file.
QTEST_GUILESS_MAIN(TestModelGuide)
#include "tst_model_guide.moc"
