// The utility classes: point geometry, string and CSV rules, hex colours and
// numbers, date arithmetic and relative-time texts, generated images and
// button skins (checked on rendered pixels).

#include "platform/Clock.h"
#include "toolkit/periphery/WJButtonUtil.h"
#include "toolkit/periphery/WJDateUtil.h"
#include "toolkit/periphery/WJDrawingUtil.h"
#include "toolkit/periphery/WJNumberUtil.h"
#include "toolkit/periphery/WJPointsUtil.h"
#include "toolkit/periphery/WJStringUtil.h"
#include "toolkit/views/WJAnimationTiming.h"
#include "toolkit/views/WJViewFade.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979;

// Absolute tolerance; the default 1e-4 suits the radian results, and the degree checks pass a
// looser value.
bool near(double a, double b, double tolerance = 1e-4)
{
    return std::abs(a - b) <= tolerance;
}

// The colour of a pixel, un-premultiplied, as 0-255 components.
QColor pixelAt(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

// Compares each channel, alpha included, within the tolerance, so rendered colours that are
// slightly off from scaling or blending still match.
bool sameColor(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Renders only the widget's own painting and its children into a transparent image, without the
// window-background flag, so pixels the widget leaves unpainted keep alpha 0, which the corner
// checks rely on.
QImage render(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TstPeripheryUtilities : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected texts are English with US grouping ("Dec", "1,234.50", "sec ago"), so the
        // default locale is set before any test runs.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        WJAnimationTiming::setDurationScale(0);
    }
    // Runs after every test and clears the clock source, so the "now" that relativeTime pins does
    // not reach later tests.
    void cleanup() { orvio::Clock::setSource({}); }

    // --- points -------------------------------------------------------------

    void angleFromZero_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("radians");
        QTest::newRow("(1, 0)") << QPointF(1, 0) << 0.0;
        QTest::newRow("(0, 1)") << QPointF(0, 1) << kPi / 2;
        QTest::newRow("(-1, 0)") << QPointF(-1, 0) << kPi;
        QTest::newRow("(0, -1)") << QPointF(0, -1) << 3 * kPi / 2;
        QTest::newRow("(1, -1)") << QPointF(1, -1) << 7 * kPi / 4;
        QTest::newRow("(-3, 3)") << QPointF(-3, 3) << 3 * kPi / 4;
    }
    // Angles run counter-clockwise from the positive x axis within [0, 2π): (0, -1) gives 3π/2
    // rather than -π/2, and (-3, 3) gives 3π/4 whatever its distance from zero.
    void angleFromZero()
    {
        QFETCH(QPointF, point);
        QFETCH(double, radians);
        QVERIFY2(near(WJPointsUtil::angleInRadiansFromZero(point), radians),
                 qPrintable(QString::number(WJPointsUtil::angleInRadiansFromZero(point))));
        QVERIFY(near(WJPointsUtil::angleInDegreesFromZero(point), radians * 180 / kPi, 1e-2));
    }

    void pointArithmetic()
    {
        // (1, 1) to (4, 5) differs by (3, 4), so the distance is 5; both distance helpers return
        // float, hence the 5.0f literal, and swapping the points gives the same result.
        QCOMPARE(WJPointsUtil::distanceFromPoint(QPointF(1, 1), QPointF(4, 5)), 5.0f);
        QCOMPARE(WJPointsUtil::distanceBetweenPoint1(QPointF(4, 5), QPointF(1, 1)), 5.0f);
        // subtractPoint(a, b) is b - a.
        QCOMPARE(WJPointsUtil::subtractPoint(QPointF(1, 2), QPointF(10, 20)), QPointF(9, 18));
        QCOMPARE(WJPointsUtil::addPoint(QPointF(1, 2), QPointF(10, 20)), QPointF(11, 22));
        // The difference below the line runs p1 - p2.
        QVERIFY(near(WJPointsUtil::angleInRadiansBetweenPoint1(QPointF(0, 0), QPointF(1, 1)), -kPi / 4));
        QVERIFY(near(WJPointsUtil::angleInDegreesBetweenPoint1(QPointF(0, 0), QPointF(-1, 1)), 45, 1e-3));

        // Both turns below are counter-clockwise about zero: (2, 0) turned by π/2 ends at (0, 2),
        // and (0, 2) turned by 90 degrees ends at (-2, 0).
        const QPointF turned = WJPointsUtil::movePointRadians(QPointF(2, 0), float(kPi / 2));
        QVERIFY(near(turned.x(), 0) && near(turned.y(), 2));
        const QPointF back = WJPointsUtil::movePointDegrees(QPointF(0, 2), 90);
        QVERIFY(near(back.x(), -2) && near(back.y(), 0));
        // sin goes to x, cos to y.
        const QPointF created = WJPointsUtil::createPointDegrees(90, 3, QPointF(1, 1));
        // Traced: x = 1 + 3 · sin 90° = 4 and y = 1 + 3 · cos 90° = 1; with angle 0 on the next
        // line, x stays 1 and y becomes 1 + 2 = 3.
        QVERIFY(near(created.x(), 4) && near(created.y(), 1));
        QCOMPARE(WJPointsUtil::createPointRadians(0, 2, QPointF(1, 1)), QPointF(1, 3));
    }

    void normalizeAngle_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<float>("degrees");
        QTest::newRow("left of: minus 90") << 120.0f << QPointF(0, 0) << 30.0f;
        QTest::newRow("same x counts as left") << 100.0f << QPointF(5, 0) << 10.0f;
        QTest::newRow("below 0 wraps") << 30.0f << QPointF(0, 0) << 300.0f;
        QTest::newRow("right of: plus 90") << 30.0f << QPointF(9, 0) << 120.0f;
    }
    // Against relative (5, 0), a point whose x is at most 5 subtracts 90 (120 → 30, 100 → 10) and
    // a point to its right adds 90 (30 → 120). A result below 0 wraps by 360, so 30 - 90 = -60
    // becomes 300.
    void normalizeAngle()
    {
        QFETCH(float, angle);
        QFETCH(QPointF, point);
        QFETCH(float, degrees);
        const QPointF relative(5, 0);
        QCOMPARE(WJPointsUtil::normalizeAngleInDegrees(angle, point, relative), degrees);
        // The radian variant gets the same angle converted to radians and must land on the same
        // degree value within 1e-3.
        const float radians = WJPointsUtil::normalizeAngleInRadians(float(angle * kPi / 180), point, relative);
        QVERIFY(near(radians * 180 / kPi, degrees, 1e-3));
    }

    // --- strings ------------------------------------------------------------

    void numberPostfix_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("postfix");
        QTest::newRow("1") << 1 << "st";
        QTest::newRow("2") << 2 << "nd";
        QTest::newRow("3") << 3 << "rd";
        QTest::newRow("4") << 4 << "th";
        QTest::newRow("0") << 0 << "th";
        QTest::newRow("11") << 11 << "th";
        QTest::newRow("21") << 21 << "th";
    }
    // Rows 1, 2 and 3 get st, nd and rd, while 0, 11 and 21 all get th, so 21 is not treated by
    // its last digit.
    void numberPostfix()
    {
        QFETCH(int, number);
        QFETCH(QString, postfix);
        QCOMPARE(WJStringUtil::assignNumberPostfix(number), postfix);
    }

    void textHelpers()
    {
        // A null or empty first string yields the second alone; otherwise the two are joined, so
        // "a" and "b" give "ab".
        QCOMPARE(WJStringUtil::checkString(QString(), QStringLiteral("b")), QStringLiteral("b"));
        QCOMPARE(WJStringUtil::checkString(QStringLiteral(""), QStringLiteral("b")), QStringLiteral("b"));
        QCOMPARE(WJStringUtil::checkString(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("ab"));
        // Each &amp; is undone once, so "&amp;amp;" becomes "&amp;" and not "&", and &lt; is left
        // as it stands.
        QCOMPARE(WJStringUtil::fixXMLEscapedCharacter(QStringLiteral("R&amp;B &amp;amp; &lt;")),
                 QStringLiteral("R&B &amp; &lt;"));
        // Every non-digit is dropped, including the plus sign, spaces, brackets and hyphen.
        QCOMPARE(WJStringUtil::newStringOnlyNumeric(QStringLiteral("+1 (555) 01-23")), QStringLiteral("15550123"));
    }

    void floatFromHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("value");
        QTest::newRow("one") << "3f800000" << 1.0f;
        QTest::newRow("upper case, 0x and blanks") << "  0x3F800000" << 1.0f;
        QTest::newRow("minus two") << "c0000000" << -2.0f;
        QTest::newRow("digits then junk") << "40490fdbzz" << 3.14159274f;
        QTest::newRow("no digit") << "zz" << 0.0f;
        QTest::newRow("empty") << "" << 0.0f;
    }
    // The text is read as the bit pattern of a float, as the expected values show. Leading blanks
    // and a 0x prefix are skipped, case does not matter, reading stops at the first non-hex
    // character, and text with no hex digit gives 0.
    void floatFromHex()
    {
        QFETCH(QString, text);
        QFETCH(float, value);
        QCOMPARE(WJStringUtil::floatFromHex(text), value);
    }

    void csvLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("quoted comma and empty field") << "a,\"b,c\",,d" << QStringList{"a", "b,c", "", "d"};
        QTest::newRow("single quoted word") << "\"word\"" << QStringList{"word"};
        QTest::newRow("plain") << "x,y" << QStringList{"x", "y"};
        QTest::newRow("only a comma") << "," << QStringList{"", ""};
        QTest::newRow("quoted field over three pieces") << "\"1,2,3\",z" << QStringList{"1,2,3", "z"};
        QTest::newRow("never closed: dropped") << "a,\"open,rest" << QStringList{"a"};
        // Only the outer quotes are stripped; doubled quotes inside the field are kept as they
        // are.
        QTest::newRow("inner quotes kept") << "\"say \"\"hi\"\"\"" << QStringList{"say \"\"hi\"\""};
        QTest::newRow("lone quote opens") << "a,\",b\"" << QStringList{"a", ",b"};
        QTest::newRow("lone quote closes") << "\"a,\",c" << QStringList{"a,", "c"};
    }
    // Fields split at every comma, and a piece that starts with a quote is joined, commas
    // restored, with the following pieces until one ends with a quote. Traced: a,",b" splits into
    // a, " and b"; the lone quote opens, joins b" to give ",b", and stripping its quotes leaves
    // ,b. A field whose quote never closes is dropped.
    void csvLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(WJStringUtil::newCSVLine(line), fields);
    }

    void csvFile()
    {
        // tst_prices.csv is read by name and suffix; with true the first line, the header, is left
        // out.
        const QList<QStringList> withHeader = WJStringUtil::parseCSVFile(QStringLiteral("tst_prices"), QStringLiteral("csv"), true);
        QCOMPARE(withHeader.size(), 3); // the final line feed leaves one empty line
        // The field "1,50" keeps its comma, so it must have been quoted in the file, and Cake's
        // missing amount stays as an empty field.
        QCOMPARE(withHeader.at(0), (QStringList{"Tea", "1,50", "hot"}));
        QCOMPARE(withHeader.at(1), (QStringList{"Cake", "", "sweet"}));
        QCOMPARE(withHeader.at(2), QStringList{""});
        const QList<QStringList> all = WJStringUtil::parseCSVFile(QStringLiteral("tst_prices"), QStringLiteral("csv"), false);
        QCOMPARE(all.first(), (QStringList{"name", "amount", "note"}));
        // A file that cannot be found yields an empty list rather than an error.
        QVERIFY(WJStringUtil::parseCSVFile(QStringLiteral("missing"), QStringLiteral("csv"), true).isEmpty());
    }

    void colorForHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("blanks, hash, lower case") << "  #00ff80 \n" << QColor(0, 255, 128);
        QTest::newRow("no hash") << "FF0000" << QColor(255, 0, 0);
        QTest::newRow("three digits") << "#fff" << QColor(Qt::black);
        QTest::newRow("two hashes") << "##00ff80" << QColor(Qt::black);
        QTest::newRow("empty") << "" << QColor(Qt::black);
    }
    // After trimming, one optional leading # followed by six hex digits gives the colour; the
    // three-digit shorthand, a doubled # and empty text all fall back to black.
    void colorForHex()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QCOMPARE(WJStringUtil::colorForHex(text), color);
    }

    // --- numbers ------------------------------------------------------------

    void numberText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouping, two kept") << "en_US" << 1234.5 << 3 << "1,234.50";
        QTest::newRow("rounded to two") << "en_US" << 1234.5678 << 2 << "1,234.57";
        QTest::newRow("up to four") << "en_US" << 3.14159 << 4 << "3.1416";
        QTest::newRow("no fraction") << "en_US" << 2.0 << 0 << "2";
        QTest::newRow("one digit") << "en_US" << 1.5 << 1 << "1.5";
        QTest::newRow("negative") << "en_US" << -1234.5 << 2 << "-1,234.50";
        QTest::newRow("German marks") << "de_DE" << 1234.5 << 2 << "1.234,50";
    }
    void numberText()
    {
        QFETCH(QString, locale);
        QFETCH(double, number);
        QFETCH(int, digits);
        QFETCH(QString, text);
        // The default locale is restored before QCOMPARE, because a failing QCOMPARE returns at
        // once and would leave de_DE in place for the tests after it.
        QLocale::setDefault(QLocale(locale));
        const QString result = WJNumberUtil::getString(number, digits);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(result, text);
    }

    // --- dates --------------------------------------------------------------

    void dayAndHourArithmetic()
    {
        const QDateTime date(QDate(2023, 12, 15), QTime(10, 42, 13));
        QCOMPARE(WJDateUtil::setDateToDayNoon(date), QDateTime(QDate(2023, 12, 15), QTime(12, 0, 0)));
        QCOMPARE(WJDateUtil::setDateToDayStart(date), QDateTime(QDate(2023, 12, 15), QTime(0, 0, 0)));
        QCOMPARE(WJDateUtil::setDateToHourStart(date), QDateTime(QDate(2023, 12, 15), QTime(10, 0, 0)));
        QCOMPARE(WJDateUtil::setDateToDayEnd(date), QDateTime(QDate(2023, 12, 15), QTime(23, 59, 59)));
        // adjustDate moves by whole days of 86400 seconds, so -2 goes back 172800 seconds.
        QCOMPARE(WJDateUtil::adjustDate(date, -2), date.addSecs(-2 * 86400));
        QCOMPARE(WJDateUtil::getThreeLetterMonth(date), QStringLiteral("Dec"));
        QCOMPARE(WJDateUtil::getOneLetterMonth(date), QStringLiteral("D"));

        // Seconds from WJDateUtil's reference date to the test date, which is the input form of
        // the two interval helpers below.
        const double seconds = WJDateUtil::referenceDate().secsTo(date);
        // The time of day is 10 · 3600 + 42 · 60 + 13 = 38533 seconds; the extra 0.75 is dropped,
        // so only whole seconds come back.
        QCOMPARE(WJDateUtil::secondsInDayFromReference(seconds + 0.75), 10 * 3600 + 42 * 60 + 13.0);
        // The day-start helper returns the interval to midnight of the same day, counted from the
        // same reference date.
        QCOMPARE(WJDateUtil::setTimeIntervalSinceReferenceDateToDayStart(seconds),
                 double(WJDateUtil::referenceDate().secsTo(QDateTime(QDate(2023, 12, 15), QTime(0, 0)))));
    }

    void monthSteps_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("next");
        QTest::addColumn<QDateTime>("previous");
        QTest::newRow("into next year") << QDateTime(QDate(2023, 12, 15), QTime(10, 42, 13))
                                        << QDateTime(QDate(2024, 1, 15), QTime(10, 0))
                                        << QDateTime(QDate(2023, 11, 15), QTime(10, 0));
        QTest::newRow("into previous year") << QDateTime(QDate(2024, 1, 10), QTime(7, 5))
                                            << QDateTime(QDate(2024, 2, 10), QTime(7, 0))
                                            << QDateTime(QDate(2023, 12, 10), QTime(7, 0));
        QTest::newRow("day past the month's end runs on") << QDateTime(QDate(2023, 1, 31), QTime(8, 30))
                                                          << QDateTime(QDate(2023, 3, 3), QTime(8, 0))
                                                          << QDateTime(QDate(2022, 12, 31), QTime(8, 0));
    }
    // Both steps also cut the time back to the start of its hour (10:42:13 → 10:00). A day the
    // target month lacks rolls over, so 31 January plus one month is 31 February, which in 2023
    // runs on to 3 March.
    void monthSteps()
    {
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, next);
        QFETCH(QDateTime, previous);
        QCOMPARE(WJDateUtil::setNextMonth(date), next);
        QCOMPARE(WJDateUtil::setPreviousMonth(date), previous);
    }

    void relativeTime_data()
    {
        QTest::addColumn<qint64>("offsetSeconds"); // the date minus now
        QTest::addColumn<QString>("ago");
        QTest::addColumn<QString>("until");
        QTest::newRow("now") << 0LL << "0 sec ago" << QString();
        QTest::newRow("59 s ago") << -59LL << "59 secs ago" << QString();
        QTest::newRow("90 s ago") << -90LL << "1 min ago" << QString();
        QTest::newRow("3 h ago") << -3 * 3600LL << "3 hrs ago" << QString();
        QTest::newRow("1 day ago") << -86400LL << "1 day ago" << QString();
        QTest::newRow("2 days 5 h ago") << -(2 * 86400LL + 5 * 3600) << "2 days ago" << QString();
        QTest::newRow("in 1 s") << 1LL << "-1 sec ago" << "in 1 second";
        QTest::newRow("in 1 min") << 60LL << "-1 min ago" << "in 1 minute";
        QTest::newRow("in 2 h 30 min") << 9000LL << "-2 hr ago" << "in 2 hrs";
        QTest::newRow("in 2 days") << 2 * 86400LL << "-2 day ago" << "in 2 days";
    }
    // "Now" is pinned at noon UTC through the clock source, and each row's date lies offsetSeconds
    // from it. Past texts truncate to the largest unit (90 s → 1 min, 2 days 5 h → 2 days). A
    // future date gives a negative count with a singular unit in the ago text; the until text
    // truncates too (9000 s → 2 hrs) and is null for now and for the past.
    void relativeTime()
    {
        QFETCH(qint64, offsetSeconds);
        QFETCH(QString, ago);
        QFETCH(QString, until);
        const QDateTime now(QDate(2024, 3, 10), QTime(12, 0, 0), Qt::UTC);
        orvio::Clock::setSource([now] { return now; });
        const QDateTime date = now.addSecs(offsetSeconds);
        QCOMPARE(WJDateUtil::createTimeAgoString(date), ago);
        QCOMPARE(WJDateUtil::createTimeUntilString(date), until);
        // QCOMPARE treats a null and an empty QString as equal, so nullness is compared
        // separately.
        QCOMPARE(WJDateUtil::createTimeUntilString(date).isNull(), until.isNull());
    }

    void relativeTimeOfNoDate()
    {
        // An invalid date gives an empty but non-null ago text and a null until text, the same
        // null that the past rows expect.
        QVERIFY(WJDateUtil::createTimeAgoString(QDateTime()).isEmpty());
        QVERIFY(!WJDateUtil::createTimeAgoString(QDateTime()).isNull());
        QVERIFY(WJDateUtil::createTimeUntilString(QDateTime()).isNull());
    }

    // --- generated images ---------------------------------------------------

    void rectangleImages()
    {
        // Without a colour the rectangle comes out black, in premultiplied ARGB and filled right
        // to its edges.
        const QImage black = WJDrawingUtil::imageRect(QRectF(0, 0, 5, 5));
        QCOMPARE(black.size(), QSize(5, 5));
        QCOMPARE(black.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(pixelAt(black, 0, 0), QColor(Qt::black));
        QCOMPARE(pixelAt(black, 4, 4), QColor(Qt::black));

        // A width below 1 yields a null image, and fractional sizes are truncated, so 5.9 × 3.2
        // gives 5 × 3.
        QVERIFY(WJDrawingUtil::imageRect(QRectF(0, 0, 0, 5), Qt::red).isNull());
        QVERIFY(WJDrawingUtil::imageRect(QRectF(0, 0, 0.9, 0.9), Qt::red).isNull());
        QCOMPARE(WJDrawingUtil::imageRect(QRectF(0, 0, 5.9, 3.2), Qt::red).size(), QSize(5, 3));

        // The fill keeps the rectangle's origin inside the bitmap.
        const QImage offset = WJDrawingUtil::imageRect(QRectF(2, 2, 5, 5), Qt::red);
        QCOMPARE(offset.size(), QSize(5, 5));
        // The bitmap is only 5 × 5 and the fill starts at (2, 2), so (1, 1) stays transparent
        // while (3, 3) is red.
        QCOMPARE(qAlpha(offset.pixel(1, 1)), 0);
        QCOMPARE(pixelAt(offset, 3, 3), QColor(Qt::red));

        // The ellipse fills the centre of its bounds, (10, 5), and leaves the corners (0, 0) and
        // (19, 9) transparent.
        const QImage ellipse = WJDrawingUtil::imageEllipse(QRectF(0, 0, 20, 10), Qt::blue);
        QCOMPARE(pixelAt(ellipse, 10, 5), QColor(Qt::blue));
        QCOMPARE(qAlpha(ellipse.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(ellipse.pixel(19, 9)), 0);
    }

    void maskedAndCombinedImages()
    {
        const QImage red = WJDrawingUtil::imageRect(QRectF(0, 0, 4, 4), Qt::red);
        // A mask with alpha: its left half covers.
        const QImage alphaMask = WJDrawingUtil::imageRect(QRectF(0, 0, 2, 8));
        // Painting the 2 × 8 black rectangle into a transparent 8 × 8 image leaves only columns 0
        // and 1 opaque.
        QImage mask(8, 8, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QPainter(&mask).drawImage(0, 0, alphaMask);
        const QImage masked = WJDrawingUtil::applyMask(mask, red);
        QCOMPARE(masked.size(), QSize(8, 8)); // the image is drawn in the mask's size
        // The 4 × 4 red image is stretched to the mask's 8 × 8, so (1, 7), in the opaque columns,
        // is red, and (6, 1), where the mask is transparent, has alpha 0.
        QCOMPARE(pixelAt(masked, 1, 7), QColor(Qt::red));
        QCOMPARE(qAlpha(masked.pixel(6, 1)), 0);
        // An opaque mask covers by its grey level.
        QImage grey(4, 4, QImage::Format_RGB32);
        grey.fill(Qt::black);
        grey.setPixel(0, 0, qRgb(255, 255, 255));
        // This mask has no alpha channel, so coverage follows brightness: the white pixel (0, 0)
        // shows red and the black pixel (3, 3) hides it.
        const QImage greyMasked = WJDrawingUtil::applyMask(grey, red);
        QCOMPARE(pixelAt(greyMasked, 0, 0), QColor(Qt::red));
        QCOMPARE(qAlpha(greyMasked.pixel(3, 3)), 0);

        // Images are painted from the canvas origin in list order, later ones on top. The 2 × 2
        // blue covers red at (0, 0), red shows at (3, 3), and (5, 5), beyond both, stays
        // transparent in the 6 × 6 canvas.
        const QImage combined = WJDrawingUtil::combineImages(
            {red, WJDrawingUtil::imageRect(QRectF(0, 0, 2, 2), Qt::blue)}, QSizeF(6, 6));
        QCOMPARE(combined.size(), QSize(6, 6));
        QCOMPARE(pixelAt(combined, 0, 0), QColor(Qt::blue));
        QCOMPARE(pixelAt(combined, 3, 3), QColor(Qt::red));
        QCOMPARE(qAlpha(combined.pixel(5, 5)), 0);
    }

    void shadowedImage()
    {
        QImage white(10, 10, QImage::Format_ARGB32_Premultiplied);
        white.fill(Qt::white);
        // The result grows by the blur on each axis, 10 + 8 = 18, and the image sits at (4, 4),
        // spanning pixels 4 to 13.
        const QImage shadowed = WJDrawingUtil::addShadow(white, 8);
        QCOMPARE(shadowed.size(), QSize(18, 18));
        QCOMPARE(pixelAt(shadowed, 4, 4), QColor(Qt::white)); // the image at (blur / 2, blur / 2)
        QCOMPARE(pixelAt(shadowed, 13, 13), QColor(Qt::white));
        // Around it, a soft dark shadow that fades outwards.
        const int nearEdge = qAlpha(shadowed.pixel(3, 9));
        const int farEdge = qAlpha(shadowed.pixel(0, 9));
        QVERIFY2(nearEdge > farEdge && nearEdge > 0 && nearEdge <= 85, qPrintable(QString::number(nearEdge)));
        QCOMPARE(qRed(shadowed.pixel(3, 9)), 0);
    }

    // --- buttons ------------------------------------------------------------

    void disabledButtonLetsTapsThrough()
    {
        QWidget parent;
        parent.resize(100, 100);
        auto *button = new QPushButton(QStringLiteral("Go"), &parent);
        button->setGeometry(10, 10, 50, 30);
        // (20, 20) lies inside the button's rectangle from (10, 10) to (60, 40), so childAt
        // returning nullptr shows the disabled button no longer takes that point; enabling gives
        // the point back along with full alpha.
        WJButtonUtil::disableButton(button);
        QCOMPARE(WJView::alpha(button), 0.2);
        QCOMPARE(parent.childAt(20, 20), nullptr);
        WJButtonUtil::enableButton(button);
        QCOMPARE(WJView::alpha(button), 1.0);
        QCOMPARE(parent.childAt(20, 20), button);
    }

    void skinsFollowThePressedState()
    {
        QPushButton button(QStringLiteral("Go"));
        button.resize(120, 60);
        // The fills are sampled away from the rounded corners; (0, 0) lies in a corner, which
        // render leaves transparent.
        WJButtonUtil::skinButton(&button);
        const QColor normalFill(0xdf, 0xe3, 0xe8);
        const QColor pressedFill(0x5c, 0x73, 0x8a);
        // The middle is stretched from the images' own fill, the corners stay rounded.
        QImage image = render(&button);
        QVERIFY(sameColor(pixelAt(image, 60, 8), normalFill));
        QVERIFY(sameColor(pixelAt(image, 100, 50), normalFill));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        // setDown switches to the pressed skin without any mouse event, and the next render
        // already shows it.
        button.setDown(true);
        image = render(&button);
        QVERIFY(sameColor(pixelAt(image, 60, 8), pressedFill));

        QPushButton green(QStringLiteral("Join"));
        green.resize(80, 40);
        WJButtonUtil::skinGreenButton(&green);
        const QImage greenImage = render(&green);
        // (40, 4) is near the top middle of the 80 × 40 button, inside the green fill.
        QVERIFY(sameColor(pixelAt(greenImage, 40, 4), QColor(0x4c, 0xaf, 0x50)));

        // For review: the three looks side by side, under the build folder.
        QImage sheet(340, 80, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.drawImage(10, 10, render(&green));
        // The state is set before each render: green at x 10, the normal skin at 100 and the
        // pressed skin at 220.
        button.setDown(false);
        painter.drawImage(100, 10, render(&button));
        button.setDown(true);
        painter.drawImage(220, 10, render(&button));
        painter.end();
        // ORVIO_TEST_BINARY_DIR, when set, chooses where the sheet goes, otherwise the working
        // directory does; mkpath creates the folder, and a failed save fails the test.
        const QString dir = qEnvironmentVariable("ORVIO_TEST_BINARY_DIR", QDir::currentPath())
                            + QStringLiteral("/screenshots/periphery");
        QDir().mkpath(dir);
        QVERIFY(sheet.save(dir + QStringLiteral("/button-skins.png")));
    }

    void labelImagesSwapWhilePressed()
    {
        QPushButton button;
        button.resize(60, 60);
        button.show();
        // Samples one pixel of the current icon at the button's icon size, so swapping icon images
        // shows up as a colour change.
        auto iconColor = [&button] {
            return button.icon().pixmap(button.iconSize()).toImage().pixelColor(7, 20);
        };
        // A press shows the second image, and the release restores the first.
        WJButtonUtil::labelButton(&button, QStringLiteral("normalBttn.png"), QStringLiteral("greenBttn.png"));
        const QColor normal = iconColor();
        QTest::mousePress(&button, Qt::LeftButton);
        QVERIFY(iconColor() != normal);
        QTest::mouseRelease(&button, Qt::LeftButton);
        QCOMPARE(iconColor(), normal);

        // Without a second image the normal one stays while pressed.
        WJButtonUtil::labelButton(&button, QStringLiteral("normalBttn.png"));
        // Calling labelButton again with one image replaces the earlier pair, so pressing now
        // leaves the icon as it was.
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(iconColor(), normal);
        QTest::mouseRelease(&button, Qt::LeftButton);
    }
};

QTEST_MAIN(TstPeripheryUtilities)
#include "tst_periphery_utilities.moc"
