/*
 * Qt Test cases for UserDefaults, a key-value store backed by a settings file, and for
 * Configuration, which reads keys from a JSON defaults file and lets a stored "config/<key>" value
 * override them. initTestCase points the XDG config and data folders into a temporary home. init
 * gives each case its own INI file, numbered by a counter, so no case sees another's values.
 * reload drops and reopens the store over the same file, which is how most cases prove a value
 * reached the disk and was not only held in memory. cleanupTestCase resets both paths to empty.
 */
#include "platform/Configuration.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using orvio::Configuration;
using orvio::UserDefaults;

// The store always points at a temporary file here, and the XDG folders at a
// temporary home, so the user's own settings are never read or written.
class TestUserDefaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void defaultLocationIsTheNativeFileOfTheApplication();
    void valuesSurviveAReload_data();
    void valuesSurviveAReload();
    void absentAndEmptyAreDifferent();
    void typedReadsFallBackOnAbsentOrOtherKinds();
    void removeAndInvalidValueDeleteTheKey();
    void writesAreFlushedAtOnce();
    void configurationDefaultsAndOverride();
    void configurationWithoutDefaultsFile();

private:
    void reload();

    QTemporaryDir m_home;
    QString m_iniFile;
    int m_case = 0;
};

void TestUserDefaults::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", QDir(m_home.path()).filePath("data").toUtf8());
}

void TestUserDefaults::init()
{
    // A fresh file per case.
    m_iniFile = QDir(m_home.path()).filePath(QString("defaults-%1.ini").arg(++m_case));
    UserDefaults::setStoragePath(m_iniFile);
}

void TestUserDefaults::cleanupTestCase()
{
    UserDefaults::setStoragePath(QString());
    Configuration::setDefaultsPath(QString());
}

void TestUserDefaults::reload()
{
    // A new QSettings over the same file: what the next run of the app reads.
    UserDefaults::setStoragePath(QString());
    UserDefaults::setStoragePath(m_iniFile);
}

void TestUserDefaults::defaultLocationIsTheNativeFileOfTheApplication()
{
    // With an empty path the store falls back to the native settings file for the application,
    // here resolved under the redirected XDG_CONFIG_HOME.
    UserDefaults::setStoragePath(QString());
    const QString expected =
        QDir(m_home.path()).filePath("config/Orvio/Orvio TV.conf");
    QCOMPARE(UserDefaults::standard().fileName(), expected);
    // Restores the per-case file so the rest of the run does not write to the default location.
    UserDefaults::setStoragePath(m_iniFile);
    QCOMPARE(UserDefaults::standard().fileName(), m_iniFile);
}

void TestUserDefaults::valuesSurviveAReload_data()
{
    // Each row stores one kind of value, and the test switches on its type id to pick the matching
    // typed reader.
    QTest::addColumn<QVariant>("value");

    QTest::newRow("bool true") << QVariant(true);
    QTest::newRow("bool false") << QVariant(false);
    QTest::newRow("int") << QVariant(42);
    QTest::newRow("double") << QVariant(1735689600.25);
    // Comma, ampersand, equals and percent have special meaning in INI text, so this row checks
    // they come back unchanged.
    QTest::newRow("text") << QVariant(QString("Orvio TV, yoga & more = 100%"));
    QTest::newRow("text with newline and unicode") << QVariant(QString("a\nb \u00e9\u2713"));
    // List elements are compared below as text, because numbers inside a list read back from an
    // INI file may come back as strings.
    QTest::newRow("list of texts") << QVariant(QVariantList{"1", "5"});
    QTest::newRow("list of numbers") << QVariant(QVariantList{3, 7});
    QTest::newRow("empty list") << QVariant(QVariantList{});
    // Nested maps with number-like keys and an empty inner map; unlike lists these are compared
    // whole with QCOMPARE.
    QTest::newRow("map of maps")
        << QVariant(QVariantMap{{"501", QVariantMap{{"42", 4}, {"7", 1}}}, {"9", QVariantMap{}}});
}

void TestUserDefaults::valuesSurviveAReload()
{
    QFETCH(QVariant, value);
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setValue("key", value);
    reload();

    QVERIFY(defaults.contains("key"));
    switch (value.typeId()) {
    // The fallback is the opposite of the stored bool, so a reader that ignored the file and
    // returned its fallback would fail on both the true and the false rows.
    case QMetaType::Bool: QCOMPARE(defaults.boolValue("key", !value.toBool()), value.toBool()); break;
    case QMetaType::Int: QCOMPARE(defaults.intValue("key"), value.toInt()); break;
    case QMetaType::Double: QCOMPARE(defaults.doubleValue("key"), value.toDouble()); break;
    case QMetaType::QString: QCOMPARE(defaults.stringValue("key"), value.toString()); break;
    case QMetaType::QVariantList: {
        const QVariantList list = defaults.listValue("key");
        QCOMPARE(list.size(), value.toList().size());
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(list[i].toString(), value.toList()[i].toString());
        break;
    }
    case QMetaType::QVariantMap: QCOMPARE(defaults.mapValue("key"), value.toMap()); break;
    // Any new kind of row needs its own case here, otherwise that row fails.
    default: QFAIL("unexpected kind");
    }
}

void TestUserDefaults::absentAndEmptyAreDifferent()
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setValue("empty", QString(""));
    reload();

    QVERIFY(defaults.contains("empty"));
    QVERIFY(!defaults.stringValue("empty").isNull());
    QCOMPARE(defaults.stringValue("empty"), QString(""));

    QVERIFY(!defaults.contains("missing"));
    QVERIFY(defaults.stringValue("missing").isNull());
    QVERIFY(!defaults.value("missing").isValid());
}

void TestUserDefaults::typedReadsFallBackOnAbsentOrOtherKinds()
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setValue("map", QVariantMap{{"a", 1}});
    defaults.setValue("text", QString("abc"));

    QCOMPARE(defaults.boolValue("missing", true), true);
    QCOMPARE(defaults.intValue("missing", -1), -1);
    // Typed reads return the caller's fallback when the stored kind does not convert, so "abc"
    // gives -1 and 2.5 rather than 0. Reads of the wrong kind for string, map and list come back
    // null or empty.
    QCOMPARE(defaults.intValue("text", -1), -1);
    QCOMPARE(defaults.doubleValue("text", 2.5), 2.5);
    QVERIFY(defaults.stringValue("map").isNull());
    QVERIFY(defaults.mapValue("text").isEmpty());
    QVERIFY(defaults.listValue("map").isEmpty());
}

void TestUserDefaults::removeAndInvalidValueDeleteTheKey()
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setValue("LoggedIn", true);
    defaults.setValue("PassedFirstTime", true);
    defaults.remove("LoggedIn");
    // Storing an invalid QVariant deletes the key just as remove() does, and the reload checks
    // that both deletions reached the file.
    defaults.setValue("PassedFirstTime", QVariant());
    reload();
    QVERIFY(!defaults.contains("LoggedIn"));
    QVERIFY(!defaults.contains("PassedFirstTime"));
}

void TestUserDefaults::writesAreFlushedAtOnce()
{
    // The reading QSettings is created only after this write, so it sees the value only if
    // setValue wrote the file straight away.
    UserDefaults::standard().setValue("kUserIdExpires", 1700000000);
    // Another reader sees the value without any explicit synchronize().
    QSettings other(m_iniFile, QSettings::IniFormat);
    QCOMPARE(other.value("kUserIdExpires").toInt(), 1700000000);

    // A batch is stored in its order (an invalid value removes its key) and
    // flushed as a whole.
    UserDefaults::standard().setValues(
        {{"LoggedIn", true}, {"kUserRates", QVariantMap{{"1001", 4}}}, {"kUserIdExpires", QVariant()}});
    other.sync();
    QCOMPARE(other.value("LoggedIn").toBool(), true);
    QCOMPARE(other.value("kUserRates").toMap().value("1001").toInt(), 4);
    QVERIFY(!other.contains("kUserIdExpires"));

    // And changes made by others are seen after synchronize().
    other.setValue("AppUDID", "from another process");
    // This writes the outside change to disk first, so that synchronize() on the store has
    // something new to read.
    other.sync();
    UserDefaults::standard().synchronize();
    QCOMPARE(UserDefaults::standard().stringValue("AppUDID"), QString("from another process"));
}

void TestUserDefaults::configurationDefaultsAndOverride()
{
    const QString defaultsFile = QDir(m_home.path()).filePath("defaults.json");
    QFile file(defaultsFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed before setDefaultsPath, so both keys are on disk whenever Configuration
    // reads it.
    file.write(R"({"analyticsKey": "built-in-key", "pageSize": 30})");
    file.close();
    Configuration::setDefaultsPath(defaultsFile);

    QCOMPARE(Configuration::string("analyticsKey"), QString("built-in-key"));
    QCOMPARE(Configuration::value("pageSize").toInt(), 30);
    QVERIFY(!Configuration::value("unknown").isValid());
    QVERIFY(Configuration::string("unknown").isNull());

    // A value stored under "config/analyticsKey" wins over the defaults file, and removing it
    // brings the file's value back; no reload happens, so Configuration reads the store's current
    // state.
    UserDefaults::standard().setValue("config/analyticsKey", "site-key");
    QCOMPARE(Configuration::string("analyticsKey"), QString("site-key"));
    UserDefaults::standard().remove("config/analyticsKey");
    QCOMPARE(Configuration::string("analyticsKey"), QString("built-in-key"));
}

void TestUserDefaults::configurationWithoutDefaultsFile()
{
    Configuration::setDefaultsPath(QDir(m_home.path()).filePath("no-such-file.json"));
    // ignoreMessage makes the case fail if this warning is not emitted for the missing file; the
    // override below must still work with no defaults file at all.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot read the defaults"));
    QVERIFY(!Configuration::value("analyticsKey").isValid());
    UserDefaults::standard().setValue("config/analyticsKey", "site-key");
    QCOMPARE(Configuration::string("analyticsKey"), QString("site-key"));
}

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
