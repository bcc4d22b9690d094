/*
 * Checks that a page of video titles and a single media record decode from JSON into their model
 * objects. The page comes from a fixture file and the media record from inline JSON, both through
 * the ModelFixture helpers. As in the term tests, init turns every unexpected warning into a
 * failure, so each expected setter warning is registered before decoding.
 */
#include "service/model/MYRMedia.h"
#include "service/model/MYRVideoAPIResponse.h"
#include "tst_model_fixture.h"

#include <QRegularExpression>
#include <QTest>

using ModelFixture::fromFile;
using ModelFixture::fromText;

// Test cases for MYRVideoAPIResponse and MYRMedia.
class TestModelVideo : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void goldenTitlesPage();
    void media();
};

void TestModelVideo::init()
{
    // Any warning that was not declared with ignoreMessage fails the current test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestModelVideo::goldenTitlesPage()
{
    // This description takes the teaser as one record; the second title sends a list.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(ModelFixture::setterWarning("MYRVideoFields", "teaser")));
    // The page is decoded after the teaser warning is declared, because the list sent for the
    // second title triggers that warning during decoding.
    const auto page = fromFile<MYRVideoAPIResponse>(QStringLiteral("videos-page.json"));

    // totalCount and currentPage echo the reply's paging fields, so totalCount (214) is
    // independent of the two titles this page holds.
    QCOMPARE(page->totalCount(), 214);
    QCOMPARE(page->currentPage(), 2);
    QCOMPARE(page->titles().size(), 2);

    const auto first = page->titles().at(0);
    QCOMPARE(first->nid(), QStringLiteral("48213"));
    QCOMPARE(first->type(), QStringLiteral("product_video"));
    QCOMPARE(first->title(), QStringLiteral("Morning Flow for Beginners"));
    QVERIFY(first->coverart_image());
    QCOMPARE(first->coverart_image()->roku_158x204(),
             QStringLiteral("https://img.orvio.example/covers/48213/roku_158x204.jpg"));
    QCOMPARE(first->coverart_image()->roku_214x306(),
             QStringLiteral("https://img.orvio.example/covers/48213/roku_214x306.jpg"));
    QCOMPARE(first->preview()->nid(), QStringLiteral("48214"));
    QCOMPARE(first->preview()->contentId(), QStringLiteral("pv-48214"));
    // The preview and feature durations are compared as doubles here, while MYRMedia::duration
    // below gives text.
    QCOMPARE(first->preview()->duration(), 95.0);
    QCOMPARE(first->feature()->nid(), QStringLiteral("48215"));
    QCOMPARE(first->feature()->contentId(), QStringLiteral("ft-48215"));
    QCOMPARE(first->feature()->duration(), 3725.0);
    QVERIFY(first->fields()->teaser());
    QCOMPARE(first->fields()->teaser()->value(), QStringLiteral("A calm start to the day."));
    // The teaser format is decoded as a number.
    QCOMPARE(first->fields()->teaser()->format(), 1.0);
    QCOMPARE(first->series()->nid(), QStringLiteral("40010"));
    QCOMPARE(first->series()->title(), QStringLiteral("Gentle Mornings"));

    const auto second = page->titles().at(1);
    QCOMPARE(second->nid(), QStringLiteral("51000"));
    QCOMPARE(second->type(), QStringLiteral("product_series"));
    QVERIFY(second->fields());
    // The second title still gets a fields object. Only its teaser, sent as a list the record type
    // cannot take, is dropped and left null.
    QVERIFY(!second->fields()->teaser());
    // Nested objects absent from the reply decode to null pointers.
    QVERIFY(!second->coverart_image() && !second->preview() && !second->feature() && !second->series());
}

void TestModelVideo::media()
{
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(ModelFixture::setterWarning("MYRMedia", "georestrictions")));
    // The numeric nid and duration become integer text, and the string "1" for isHD reads as true.
    const auto media = fromText<MYRMedia>(R"({"nid": 48215, "duration": 3725, "isHD": "1",
        "mediaAvailability": "bcHLS", "offerings": "12,40", "georestrictions": {"availability": 1}})");
    QCOMPARE(media->nid(), QStringLiteral("48215"));
    QCOMPARE(media->duration(), QStringLiteral("3725"));
    QVERIFY(media->isHD());
    QCOMPARE(media->mediaAvailability(), QStringLiteral("bcHLS"));
    QCOMPARE(media->offerings(), QStringLiteral("12,40"));
    // The georestrictions object is refused by the setter, with the warning declared above, and
    // the property stays null.
    QVERIFY(media->georestrictions().isNull());
}

QTEST_GUILESS_MAIN(TestModelVideo)
#include "tst_model_video.moc"
