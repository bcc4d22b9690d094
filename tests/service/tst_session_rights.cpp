// The account's rights questions: whether a subscription includes a feature,
// and whether the account's country may watch it.

#include "service/MYRUser.h"
#include "service/model/MYRFeatureGeorestrictions.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Parses literal JSON text. QJsonDocument::array() returns an empty array when the text does not
// parse to a JSON array.
QJsonArray array(const char *json)
{
    return QJsonDocument::fromJson(json).array();
}

} // namespace

// Test cases for the two rights checks on MYRUser: whether a subscription covers an offering, and
// whether the account's country passes a title's region rules.
class TestSessionRights : public QObject
{
    Q_OBJECT

private slots:
    void subscriptionIncludesFeature_data()
    {
        QTest::addColumn<QJsonArray>("offerings");
        QTest::addColumn<QVariant>("subscriptions"); // invalid: the account has none
        QTest::addColumn<bool>("authorized");

        // A title is authorized when any of its offerings equals any of the account's
        // subscriptions.
        QTest::newRow("40 among 12 and 40") << array("[12, 40]") << QVariant(array("[40]")) << true;
        // Text "12" matches text "12.0", so offerings and subscriptions are compared as numbers,
        // not as strings.
        QTest::newRow("text 12 and text 12.0")
            << array(R"(["12"])") << QVariant(array(R"(["12.0"])")) << true;
        QTest::newRow("number and text") << array("[40]") << QVariant(array(R"(["40"])")) << true;
        QTest::newRow("second subscription") << array("[7]") << QVariant(array("[3, 7]")) << true;
        QTest::newRow("no match") << array("[12, 41]") << QVariant(array("[40]")) << false;
        QTest::newRow("empty subscriptions") << array("[12, 40]") << QVariant(array("[]")) << false;
        // An invalid QVariant means setSubscriptions is never called, which covers an account
        // whose subscriptions were never set.
        QTest::newRow("no subscriptions") << array("[12, 40]") << QVariant() << false;
        QTest::newRow("no offerings") << array("[]") << QVariant(array("[40]")) << false;
        // Text with no number reads as 0, so it matches a subscription of 0.
        QTest::newRow("text without a number reads 0")
            << array(R"(["abc"])") << QVariant(array("[0]")) << true;
    }

    void subscriptionIncludesFeature()
    {
        QFETCH(QJsonArray, offerings);
        QFETCH(QVariant, subscriptions);
        QFETCH(bool, authorized);

        MYRUser user;
        // The setter is skipped for the invalid row, so "none set" stays distinct from "empty
        // list".
        if (subscriptions.isValid())
            user.setSubscriptions(subscriptions.toJsonArray());
        QCOMPARE(user.isAuthorizedToPlayVideo(offerings), authorized);
    }

    void countryMayWatch_data()
    {
        QTest::addColumn<int>("availability"); // -1: no region rules at all
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("country"); // null: the account has none
        QTest::addColumn<bool>("inRegion");

        const QStringList us{QStringLiteral("US")};
        // Availability 2 excludes the listed codes. The lower-case "us" still matches "US", so
        // country codes compare without regard to case.
        QTest::newRow("not in US, account us") << 2 << us << QStringLiteral("us") << false;
        QTest::newRow("not in US, account CA") << 2 << us << QStringLiteral("CA") << true;
        // An account with a null country is allowed through an exclusion rule.
        QTest::newRow("not in US, no country") << 2 << us << QString() << true;
        QTest::newRow("not in no country") << 2 << QStringList() << QStringLiteral("US") << true;
        // Availability 1 allows only the listed codes.
        QTest::newRow("only US, account US") << 1 << us << QStringLiteral("US") << true;
        QTest::newRow("only US, account CA") << 1 << us << QStringLiteral("CA") << false;
        // A null country passes an allow-only rule, but an empty country (the next row) is
        // refused.
        QTest::newRow("only US, no country") << 1 << us << QString() << true;
        QTest::newRow("only US, empty country") << 1 << us << QStringLiteral("") << false;
        // An empty code list does not restrict anything, whichever availability mode is set.
        QTest::newRow("only in no country") << 1 << QStringList() << QStringLiteral("CA") << true;
        QTest::newRow("only DE or US, account us")
            << 1 << QStringList{QStringLiteral("DE"), QStringLiteral("US")} << QStringLiteral("us") << true;
        // Availability 3, an absent value (0) and an unknown value (9) all let every country
        // watch.
        QTest::newRow("everywhere") << 3 << us << QStringLiteral("CA") << true;
        QTest::newRow("availability not sent") << 0 << us << QStringLiteral("CA") << true;
        QTest::newRow("unknown availability") << 9 << us << QStringLiteral("CA") << true;
        // The -1 row builds no rules object at all, so a null pointer reaches the check.
        QTest::newRow("no region rules") << -1 << QStringList() << QStringLiteral("CA") << true;
    }

    void countryMayWatch()
    {
        QFETCH(int, availability);
        QFETCH(QStringList, codes);
        QFETCH(QString, country);
        QFETCH(bool, inRegion);

        // This stays null for the -1 row, which covers a title with no region rules.
        std::shared_ptr<MYRFeatureGeorestrictions> rules;
        if (availability >= 0) {
            QJsonObject countries;
            for (const QString &code : codes)
                countries.insert(code, QStringLiteral("Country ") + code);
            QJsonObject json{{"countries", countries}};
            // Availability 0 leaves the key out of the JSON, to test a reply that never sends it.
            if (availability > 0)
                json.insert("availability", availability);
            // The rules are decoded through the same JSON path the service replies use.
            rules = WJObject::fromDictionary<MYRFeatureGeorestrictions>(json);
        }
        MYRUser user;
        user.setCountry(country);
        QCOMPARE(user.isInViewRegionForVideo(rules), inRegion);
    }
};

QTEST_GUILESS_MAIN(TestSessionRights)
#include "tst_session_rights.moc"
