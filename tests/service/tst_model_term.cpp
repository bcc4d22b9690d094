/*
 * Checks how term, category and vocabulary-page models decode JSON and derive their colours and
 * images. Each test decodes a fixture file or inline JSON through the ModelFixture helpers and
 * then compares accessors. init makes any logged warning fail the test, so a test that expects a
 * setter warning must declare it with ignoreMessage before it decodes. The data-driven cases pair
 * a _data function that adds rows with a test that reads each row through QFETCH.
 */
#include "service/model/MYRCategory.h"
#include "service/model/MYRTerm.h"
#include "service/model/MYRVocabularyAPIResponse.h"
#include "tst_model_fixture.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

using ModelFixture::fromFile;
using ModelFixture::fromText;

namespace {

// The default tint, compared by its components (red 0, green 0.788, blue 0.788, opaque).
bool isDefaultTint(const QColor &color)
{
    // Each channel is compared within 1e-3 rather than exactly, because the float components of a
    // colour stored as 8-bit values do not land exactly on 0.788. Alpha uses qFuzzyCompare.
    return color.isValid() && qAbs(color.redF()) < 1e-3 && qAbs(color.greenF() - 0.788) < 1e-3 &&
           qAbs(color.blueF() - 0.788) < 1e-3 && qFuzzyCompare(color.alphaF(), 1.0f);
}

} // namespace

// Test cases for MYRTerm, MYRCategory and MYRVocabularyAPIResponse. QTest runs init before each
// slot and runs data-driven slots once per row.
class TestModelTerm : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void goldenVocabularyPage();
    void everyDecodedTermGetsTheDefaultTint_data();
    void everyDecodedTermGetsTheDefaultTint();
    void plainTermHasNoTint();
    void categoryColour_data();
    void categoryColour();
    void categoryImage();
};

void TestModelTerm::init()
{
    // The pattern ".*" matches every warning text, so any warning not first passed to
    // ignoreMessage fails the running test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestModelTerm::goldenVocabularyPage()
{
    // The third term carries a nested object no property takes: dropped, with the warning.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(ModelFixture::setterWarning("MYRTerm", "parents")));
    // The expected warning must be registered before this call, because decoding is what emits it.
    const auto page = fromFile<MYRVocabularyAPIResponse>(QStringLiteral("vocabulary-page.json"));

    QCOMPARE(page->totalCount(), 3);
    QCOMPARE(page->currentPage(), 0);
    QCOMPARE(page->terms().size(), 3);

    const auto yoga = page->terms().at(0);
    QCOMPARE(yoga->tid(), QStringLiteral("5"));
    QCOMPARE(yoga->vid(), QStringLiteral("1"));
    QCOMPARE(yoga->name(), QStringLiteral("Yoga"));
    QCOMPARE(yoga->weight(), QStringLiteral("0"));
    // The colour comes back as the raw hex text from the reply, without a leading "#".
    QCOMPARE(yoga->rgb_color(), QStringLiteral("E4572E"));
    QVERIFY(!yoga->isLeaf());
    QVERIFY(yoga->term_image());
    QCOMPARE(yoga->term_image()->roku_204x158(),
             QStringLiteral("https://img.orvio.example/terms/5/roku_204x158.jpg"));
    QCOMPARE(yoga->term_image()->roku_306x214(),
             QStringLiteral("https://img.orvio.example/terms/5/roku_306x214.jpg"));
    // Even a term with its own rgb_color gets the default tint from decoding, so rgb_color never
    // feeds categoryColor.
    QVERIFY(isDefaultTint(yoga->categoryColor()));

    // Numbers become their integer text, flags their value.
    const auto fitness = page->terms().at(1);
    QCOMPARE(fitness->tid(), QStringLiteral("6"));
    QCOMPARE(fitness->vid(), QStringLiteral("1"));
    QCOMPARE(fitness->weight(), QStringLiteral("1"));
    QVERIFY(fitness->isLeaf());
    // A term sent without an image decodes to a null term_image pointer, not to an empty image
    // object.
    QVERIFY(!fitness->term_image());
    QVERIFY(isDefaultTint(fitness->categoryColor()));

    const auto growth = page->terms().at(2);
    QCOMPARE(growth->name(), QStringLiteral("Personal Growth"));
    // A missing rgb_color key leaves a null QString, not an empty one.
    QVERIFY(growth->rgb_color().isNull());
    QVERIFY(isDefaultTint(growth->categoryColor()));
}

void TestModelTerm::everyDecodedTermGetsTheDefaultTint_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("no keys") << QByteArray("{}");
    QTest::newRow("own colour") << QByteArray(R"({"tid": "5", "rgb_color": "FF0000"})");
    // Even a categoryColor key in the JSON does not replace the default tint that decoding
    // assigns.
    QTest::newRow("tint in the reply") << QByteArray(R"({"categoryColor": "FF0000"})");
}

void TestModelTerm::everyDecodedTermGetsTheDefaultTint()
{
    QFETCH(QByteArray, json);
    const auto term = fromText<MYRTerm>(json);
    QVERIFY(isDefaultTint(term->categoryColor()));
    // Beyond the tolerance check, the tint must equal defaultCategoryColor exactly.
    QCOMPARE(term->categoryColor(), MYRTerm::defaultCategoryColor());

    // A screen may replace it.
    term->setCategoryColor(QColor(10, 20, 30));
    // The setter overrides the decoded default, so the tint is only a starting value.
    QCOMPARE(term->categoryColor(), QColor(10, 20, 30));
}

void TestModelTerm::plainTermHasNoTint()
{
    const MYRTerm term;
    // A default-constructed term has an invalid colour, because only the decoding path assigns the
    // default tint.
    QVERIFY(!term.categoryColor().isValid());
}

void TestModelTerm::categoryColour_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<QColor>("expected");

    // Transparent black is what uiColor returns for any text it cannot use as a colour.
    const QColor clear(0, 0, 0, 0);
    // Each hex pair is read as one channel: E4 is 228, 57 is 87 and 2E is 46.
    QTest::newRow("six digits") << QStringLiteral("E4572E") << QColor(228, 87, 46);
    QTest::newRow("lower case") << QStringLiteral("ff8000") << QColor(255, 128, 0);
    QTest::newRow("empty") << QStringLiteral("") << clear;
    QTest::newRow("none") << QString() << clear;
    // Only six hex digits are accepted, so the three-digit short form gives the clear colour.
    QTest::newRow("three digits") << QStringLiteral("F80") << clear;
    // The category adds the "#" itself: one more makes seven characters.
    QTest::newRow("with its own hash") << QStringLiteral("#FF8000") << clear;
    // A pair that is not hex reads as 0 while the other pairs still parse: "ZZ" gives red 0, "80"
    // gives green 128 and "00" gives blue 0.
    QTest::newRow("pair without hex digits") << QStringLiteral("ZZ8000") << QColor(0, 128, 0);
}

void TestModelTerm::categoryColour()
{
    QFETCH(QString, color);
    QFETCH(QColor, expected);
    MYRCategory category;
    category.setColor(color);
    const QColor colour = category.uiColor();
    // rgba() alone would hide a wrong alpha behind equal colour channels, so alpha is compared
    // separately.
    QCOMPARE(colour.rgba(), expected.rgba());
    QCOMPARE(colour.alpha(), expected.alpha());
}

void TestModelTerm::categoryImage()
{
    MYRCategory category;
    // With no image name, and with a name matching no resource, image() returns a null QImage.
    QVERIFY(category.image().isNull());
    category.setImageName(QStringLiteral("no-such-picture"));
    QVERIFY(category.image().isNull());

    // tests/data/models/pillar-test.png, built into this test as ":/bundle/pillar-test.png".
    category.setImageName(QStringLiteral("pillar-test"));
    QImage image = category.image();
    QCOMPARE(image.size(), QSize(4, 2));
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(228, 87, 46));
    // A name that already ends in ".png" resolves to the same 4×2 picture as the bare name.
    category.setImageName(QStringLiteral("pillar-test.png"));
    QCOMPARE(category.image().size(), QSize(4, 2));
}

QTEST_GUILESS_MAIN(TestModelTerm)
#include "tst_model_term.moc"
