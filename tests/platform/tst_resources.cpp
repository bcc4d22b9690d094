/*
 * Checks localized-string lookup, the strings-file parser, bundle resource lookup and bundle info
 * values. localizedString reads a strings table, whose path setLocalizedStringsPath can replace.
 * It gives back the key itself when the key is missing or the table can't be read.
 * StringsTable::parse counts malformed entries in errorCount and keeps the well-formed ones.
 * Bundle finds files under the ":/bundle/" resource prefix and answers info keys from the current
 * DeviceProfile. cleanup restores the default strings path and device profile after each case.
 */
#include "platform/Bundle.h"
#include "platform/DeviceProfile.h"
#include "platform/LocalizedString.h"
#include "platform/StringsTable.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using orvio::Bundle;
using orvio::DeviceProfile;
using orvio::StringsTable;

// Localized strings, bundle resources and bundle information. Links the real
// resources library, plus a test bundle file under ":/bundle/".
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void seededKeysComeFromTheStringsResource_data();
    void seededKeysComeFromTheStringsResource();
    void missingKeyGivesTheKeyItself_data();
    void missingKeyGivesTheKeyItself();
    void parsesStringsFormat_data();
    void parsesStringsFormat();
    void malformedEntriesAreSkipped_data();
    void malformedEntriesAreSkipped();
    void unreadableTableGivesKeys();

    void pathForResource_data();
    void pathForResource();
    void dataForResource();
    void infoValuesFollowTheDeviceProfile();
};

void TestResources::cleanup()
{
    // An empty path restores the default table, so a case that points at a missing file does not
    // affect later cases.
    orvio::setLocalizedStringsPath(QString());
    DeviceProfile::resetCurrent();
}

void TestResources::seededKeysComeFromTheStringsResource_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("APP_NAME") << "APP_NAME" << "Orvio TV";
    QTest::newRow("ERROR_TITLE") << "ERROR_TITLE" << "Error";
    // An empty expected text means the row checks only that a translation exists, not its wording.
    QTest::newRow("UNEXPECTED_ERROR") << "UNEXPECTED_ERROR" << "";
    QTest::newRow("VIDEO_ERROR") << "VIDEO_ERROR" << "";
    QTest::newRow("ERROR_INVALID_EMAIL") << "ERROR_INVALID_EMAIL" << "";
}

void TestResources::seededKeysComeFromTheStringsResource()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    const QString localized = orvio::localizedString(key);
    // The failure message names the key, so a failing row shows which entry is absent.
    QVERIFY2(localized != key, qPrintable(key));
    QVERIFY(!localized.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(localized, text);
}

void TestResources::missingKeyGivesTheKeyItself_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("unknown key") << "NO_SUCH_KEY";
    // showError: uses this literal as its key; it has no entry on purpose.
    QTest::newRow("literal used as key") << "You are not authorized to play this video.";
    // The empty key also comes back unchanged.
    QTest::newRow("empty key") << "";
    // Lookup is case sensitive: the lower-case key does not find the upper-case entry.
    QTest::newRow("key differing in case") << "app_name";
}

void TestResources::missingKeyGivesTheKeyItself()
{
    QFETCH(QString, key);
    QCOMPARE(orvio::localizedString(key), key);
}

void TestResources::parsesStringsFormat_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QByteArray(R"("A" = "b";)") << "A" << "b";
    QTest::newRow("spacing and newlines")
        << QByteArray("  \"A\"\n=\n\t\"b c\"  ;\n") << "A" << "b c";
    QTest::newRow("block and line comments")
        << QByteArray("/* x = \"no\"; */\n// \"A\" = \"no\";\n\"A\" = \"yes\"; // tail\n")
        << "A" << "yes";
    // The escapes for quote, backslash, newline, tab and carriage return are decoded into the
    // characters they stand for.
    QTest::newRow("escapes")
        << QByteArray(R"("A" = "say \"hi\"\\\n\ttab\r";)") << "A" << "say \"hi\"\\\n\ttab\r";
    // \U followed by four hex digits gives that code point, as the expected value shows.
    QTest::newRow("unicode escape") << QByteArray(R"("A" = "caf\U00E9";)") << "A" << "caf\u00e9";
    QTest::newRow("utf-8 text") << QByteArray("\"A\" = \"\xc3\xa9t\xc3\xa9\";") << "A" << "\u00e9t\u00e9";
    // A leading UTF-8 byte order mark is skipped rather than read as part of the first key.
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf\"A\" = \"b\";") << "A" << "b";
    // When a key repeats, the later entry replaces the earlier one.
    QTest::newRow("later entry wins") << QByteArray(R"("A" = "1"; "A" = "2";)") << "A" << "2";
    QTest::newRow("empty value") << QByteArray(R"("A" = "";)") << "A" << "";
    // A semicolon inside quotes belongs to the value and does not end the entry.
    QTest::newRow("semicolon inside value") << QByteArray(R"("A" = "x; y";)") << "A" << "x; y";
}

void TestResources::parsesStringsFormat()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, key);
    QFETCH(QString, text);
    const StringsTable table = StringsTable::parse(source);
    QCOMPARE(table.errorCount(), 0);
    QVERIFY(table.contains(key));
    QCOMPARE(table.text(key), text);
    // Even the empty value must come back as a non-null string.
    QVERIFY(!table.text(key).isNull());
}

void TestResources::malformedEntriesAreSkipped_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("errors");

    // Each malformed entry adds one error without stopping the parse: in this row B is dropped,
    // but C, which follows it, is kept.
    QTest::newRow("missing equals") << QByteArray(R"("A" = "1"; "B" "2"; "C" = "3";)")
                                    << QStringList{"A", "C"} << 1;
    // The last entry needs its semicolon too; without it only A survives.
    QTest::newRow("missing semicolon at end") << QByteArray(R"("A" = "1"; "B" = "2")")
                                              << QStringList{"A"} << 1;
    QTest::newRow("unquoted key") << QByteArray(R"(B = "2"; "C" = "3";)") << QStringList{"C"} << 1;
    QTest::newRow("unterminated comment") << QByteArray("\"A\" = \"1\"; /* never closed")
                                          << QStringList{"A"} << 1;
    QTest::newRow("bad unicode escape") << QByteArray(R"("B" = "\Uzz"; "C" = "3";)")
                                        << QStringList{"C"} << 1;
    // An empty source is not an error: zero entries and zero errors.
    QTest::newRow("empty file") << QByteArray() << QStringList{} << 0;
}

void TestResources::malformedEntriesAreSkipped()
{
    QFETCH(QByteArray, source);
    QFETCH(QStringList, keys);
    QFETCH(int, errors);
    const StringsTable table = StringsTable::parse(source);
    QCOMPARE(table.errorCount(), errors);
    // Comparing the size as well catches a malformed entry that was kept under some other key.
    QCOMPARE(table.size(), keys.size());
    for (const QString &key : keys)
        QVERIFY2(table.contains(key), qPrintable(key));
}

void TestResources::unreadableTableGivesKeys()
{
    QTemporaryDir dir;
    // Names a file in a fresh temporary folder that is never created, so the table can't be read.
    orvio::setLocalizedStringsPath(dir.filePath("missing.strings"));
    QCOMPARE(orvio::localizedString("APP_NAME"), QString("APP_NAME"));
}

void TestResources::pathForResource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("path");

    QTest::newRow("name and type") << "sample" << "json" << ":/bundle/sample.json";
    // An empty type means the name is looked up without an extension.
    QTest::newRow("no type") << "plain" << "" << ":/bundle/plain";
    QTest::newRow("missing") << "facets" << "plist" << QString();
    // A name that exists only with another extension is not found.
    QTest::newRow("wrong type") << "sample" << "plist" << QString();
    QTest::newRow("empty name") << "" << "json" << QString();
}

void TestResources::pathForResource()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, path);
    const QString found = Bundle::pathForResource(name, type);
    QCOMPARE(found, path);
    // A missing resource must give a null QString, not merely an empty one.
    QCOMPARE(found.isNull(), path.isNull());
}

void TestResources::dataForResource()
{
    const auto data = Bundle::dataForResource("sample", "json");
    QVERIFY(data.has_value());
    QCOMPARE(*data, QByteArray("{\"sample\": true}\n"));
    // A missing resource gives an empty optional rather than an empty byte array.
    QVERIFY(!Bundle::dataForResource("sample", "xml").has_value());
}

void TestResources::infoValuesFollowTheDeviceProfile()
{
    const DeviceProfile desktop = DeviceProfile::desktop();
    // Version and build are expected to match the desktop profile, which cleanup's resetCurrent
    // makes current again.
    QCOMPARE(Bundle::infoValue("CFBundleShortVersionString"), desktop.shortVersion());
    QCOMPARE(Bundle::infoValue("CFBundleVersion"), desktop.buildNumber());
    QCOMPARE(Bundle::infoValue("CFBundleIdentifier"), QString("tv.orvio.client"));
    // A key without a value gives a null string.
    QVERIFY(Bundle::infoValue("CFBundleName").isNull());

    DeviceProfile custom = desktop;
    custom.setShortVersion("4.2");
    custom.setBuildNumber("117");
    // setCurrent changes what infoValue answers at once; cleanup undoes it.
    DeviceProfile::setCurrent(custom);
    QCOMPARE(Bundle::infoValue("CFBundleShortVersionString"), QString("4.2"));
    QCOMPARE(Bundle::infoValue("CFBundleVersion"), QString("117"));
}

QTEST_GUILESS_MAIN(TestResources)
#include "tst_resources.moc"
