/*
 * Checks the service-client layer: ServiceKeys with its defaults and settings overrides, and the
 * Services registry, which hands out desktop clients until RecordingServices is installed. It also
 * checks the desktop clients, which write one JSON object per line to an AnalyticsLog. init gives
 * each case its own user-defaults file, a fresh log in a nested folder that doesn't exist yet, and
 * a fixed UTC clock, and clears the captured messages. cleanup resets the registry, the clock and
 * the defaults path. A message handler installed once keeps every Qt log message, so that cases
 * can check that no configured key or id reaches a log.
 */
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "platform/services/DesktopAdConversionPing.h"
#include "platform/services/DesktopCrashReporter.h"
#include "platform/services/DesktopDeepLinkClient.h"
#include "platform/services/DesktopProductAnalyticsClient.h"
#include "platform/services/DesktopPushNotificationClient.h"
#include "platform/services/DesktopSocialLaunchHook.h"
#include "platform/services/DesktopWebAnalyticsTracker.h"
#include "platform/services/LaunchOptionKeys.h"
#include "platform/services/ServiceKeys.h"
#include "platform/services/Services.h"
#include "platform/services/testing/RecordingServices.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace orvio;

namespace {

// Everything Qt logs while a test case runs, to check that no key or id leaks.
QStringList g_messages;
// The handler active before ours, so captured messages still reach it.
QtMessageHandler g_previousHandler = nullptr;

// Appends each message and passes it on to the previous handler when there is one.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages.append(message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The values that must never reach a log: today's service keys and ids, and
// values a test hands to the clients as ids.
const QStringList kSecrets{
    QStringLiteral("61839027-5"),        QStringLiteral("7d2e90c4a1f85b36e0c7d4192a8b3f5e"),
    QStringLiteral("7062931478"),        QStringLiteral("Tr6iMnNda9RbJc6dSlZ"),
    QStringLiteral("device-token-5150"), QStringLiteral("viewer@example.org")};

} // namespace

// The outside-service clients: the registry, the recording clients, the
// configured keys, and the desktop clients' analytics log. The XDG folders
// point at a temporary home and the log at a temporary folder.
class TestServiceClients : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void configuredKeysDefaultToTodaysValues_data();
    void configuredKeysDefaultToTodaysValues();
    void settingsOverrideWins();

    void registryGivesDesktopClientsUntilOneIsInstalled();
    void recordingClientsRecordInOrderAcrossClients();

    void analyticsLogHasOneLinePerHitAndNoKey();
    void webHitsBeforeTheTrackerExistsAreDropped();
    void uncaughtExceptionIsWrittenAsFatal();
    void productSessionStartsOnceAndEnds();
    void conversionNotRepeatableIsWrittenOncePerInstallation();
    void desktopClientsLogNoKeyOrId();

private:
    QList<QJsonObject> logLines() const;

    // XDG folders, defaults files and log folders all live in this temporary home.
    QTemporaryDir m_home;
    QString m_logFolder;
    // A new AnalyticsLog for each case, so line counts start from zero.
    std::shared_ptr<AnalyticsLog> m_log;
    int m_case = 0;
};

void TestServiceClients::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", QDir(m_home.path()).filePath("data").toUtf8());
    // Installed once, before any case logs; init clears what earlier cases captured.
    g_previousHandler = qInstallMessageHandler(captureMessage);
}

void TestServiceClients::init()
{
    ++m_case;
    // A separate defaults file per case, defaults-1.ini then defaults-2.ini, so stored conversions
    // and overrides don't carry over.
    UserDefaults::setStoragePath(QDir(m_home.path()).filePath(QString("defaults-%1.ini").arg(m_case)));
    // The nested folder doesn't exist yet, so the log has to create it; its permissions are
    // checked later.
    m_logFolder = QDir(m_home.path()).filePath(QString("log-%1/nested").arg(m_case));
    m_log = std::make_shared<AnalyticsLog>(m_logFolder);
    // A fixed UTC time makes the logged time stamp predictable.
    Clock::setSource([] { return QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC); });
    g_messages.clear();
}

void TestServiceClients::cleanup()
{
    Services::reset();
    // An empty source undoes the fixed time.
    Clock::setSource({});
    UserDefaults::setStoragePath(QString());
}

QList<QJsonObject> TestServiceClients::logLines() const
{
    // A log that hasn't been created yet gives no lines.
    QFile file(m_log->filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QJsonObject> lines;
    // Splitting on newline leaves an empty piece after the last line, which is skipped.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        // A single line that isn't an object empties the whole result, so every count check fails.
        if (!document.isObject())
            return {}; // every line must be one JSON object
        lines.append(document.object());
    }
    return lines;
}

void TestServiceClients::configuredKeysDefaultToTodaysValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // The tracking id is the configured property id with "UA-" in front, as the override test
    // shows with "1-2" becoming "UA-1-2".
    QTest::newRow("web-analytics tracking id") << "tracking id"
                                               << "UA-61839027-5";
    QTest::newRow("product-analytics API key") << "api key"
                                               << "7d2e90c4a1f85b36e0c7d4192a8b3f5e";
    QTest::newRow("conversion id") << "conversion id"
                                   << "7062931478";
    QTest::newRow("conversion label") << "conversion label"
                                      << "Tr6iMnNda9RbJc6dSlZ";
    QTest::newRow("conversion value") << "conversion value"
                                      << "0.00";
}

void TestServiceClients::configuredKeysDefaultToTodaysValues()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Maps each row name to its reader, so one test body covers all five keys.
    const QHash<QString, std::function<QString()>> readers{
        {"tracking id", &ServiceKeys::webAnalyticsTrackingId},
        {"api key", &ServiceKeys::productAnalyticsApiKey},
        {"conversion id", &ServiceKeys::adConversionId},
        {"conversion label", &ServiceKeys::adConversionLabel},
        {"conversion value", &ServiceKeys::adConversionValue}};
    QCOMPARE(readers.value(key)(), expected);
    // A conversion is not repeatable unless a setting says so.
    QCOMPARE(ServiceKeys::adConversionIsRepeatable(), false);
}

void TestServiceClients::settingsOverrideWins()
{
    UserDefaults &defaults = UserDefaults::standard();
    // Overrides live under the "config/" group of the user defaults.
    defaults.setValue(QString("config/") + kWebAnalyticsPropertyIdKey, "1-2");
    defaults.setValue(QString("config/") + kProductAnalyticsApiKeyKey, "other-key");
    defaults.setValue(QString("config/") + kAdConversionRepeatableKey, true);
    // synchronize writes the values out before the readers look them up.
    defaults.synchronize();
    QCOMPARE(ServiceKeys::webAnalyticsTrackingId(), QString("UA-1-2"));
    QCOMPARE(ServiceKeys::productAnalyticsApiKey(), QString("other-key"));
    QCOMPARE(ServiceKeys::adConversionIsRepeatable(), true);
    // Only overridden keys change; the rest keep their defaults.
    QCOMPARE(ServiceKeys::adConversionId(), QString("7062931478")); // not overridden

    // The setting is read again on each call: setting it back to false takes effect without
    // another synchronize.
    defaults.setValue(QString("config/") + kAdConversionRepeatableKey, false);
    QCOMPARE(ServiceKeys::adConversionIsRepeatable(), false);
}

void TestServiceClients::registryGivesDesktopClientsUntilOneIsInstalled()
{
    // Before anything is installed, each accessor hands out a desktop client.
    QVERIFY(dynamic_cast<DesktopWebAnalyticsTracker *>(Services::webAnalyticsTracker().get()));
    QVERIFY(dynamic_cast<DesktopDeepLinkClient *>(Services::deepLinkClient().get()));
    QVERIFY(dynamic_cast<DesktopBadge *>(Services::badge().get()));
    // The same client until another is installed.
    QCOMPARE(Services::crashReporter(), Services::crashReporter());

    // install puts recording clients into the registry, which then returns those very objects.
    const RecordingServices recording = RecordingServices::install();
    QCOMPARE(Services::webAnalyticsTracker(),
             std::static_pointer_cast<WebAnalyticsTracker>(recording.webAnalyticsTracker));
    QCOMPARE(Services::systemSearch(), std::static_pointer_cast<SystemSearch>(recording.systemSearch));

    // reset drops the installed clients, so desktop clients come back.
    Services::reset();
    QVERIFY(dynamic_cast<DesktopSystemSearch *>(Services::systemSearch().get()));
    QVERIFY(dynamic_cast<DesktopPushNotificationClient *>(Services::pushNotificationClient().get()));
}

void TestServiceClients::recordingClientsRecordInOrderAcrossClients()
{
    const RecordingServices recording = RecordingServices::install();
    QList<QVariantMap> answers;
    // A launch-like sequence through the registry.
    Services::webAnalyticsTracker()->setTrackUncaughtExceptions(true);
    Services::webAnalyticsTracker()->startTrackerWithTrackingId("UA-1");
    Services::productAnalyticsClient()->logEvent("Video.Play", {{"Name", "Flow"}});
    Services::adConversionPing()->reportWithConversionId("1", "L", "0.00", false);
    Services::crashReporter()->start();
    Services::deepLinkClient()->initSessionWithLaunchOptions(
        {}, [&](const QVariantMap &params, const std::optional<ClientError> &) { answers.append(params); });
    Services::pushNotificationClient()->handleRemoteNotification({{"url", "https://orvio.tv/"}});
    // The recording social hook answers true for a launch and false for opening a URL.
    QCOMPARE(Services::socialLaunchHook()->didFinishLaunching({}), true);
    QCOMPARE(Services::socialLaunchHook()->openURL(QUrl("fb://x"), QString(), QVariant()), false);
    Services::systemSearch()->publish({"Flow", "", QUrl(), {{"type", "node"}, {"nid", "7"}}, true});
    Services::badge()->setApplicationIconBadgeNumber(0);

    QCOMPARE(
        recording.log->names(),
        QStringList({"webAnalytics.setTrackUncaughtExceptions", "webAnalytics.startTrackerWithTrackingId",
                     "productAnalytics.logEvent", "adConversion.reportWithConversionId",
                     "crashReporter.start", "deepLink.initSessionWithLaunchOptions",
                     "push.handleRemoteNotification", "socialHook.didFinishLaunching", "socialHook.openURL",
                     "systemSearch.publish", "badge.setApplicationIconBadgeNumber"}));
    // Arguments are kept as a QVariantList in call order; the third call is the logEvent.
    QCOMPARE(recording.log->calls().at(2).arguments,
             QVariantList({"Video.Play", QVariantMap{{"Name", "Flow"}}}));
    QCOMPARE(recording.log->callsOf("adConversion").first().arguments,
             QVariantList({"1", "L", "0.00", false}));
    // The published search entry is recorded as a map, with its params nested under "params".
    const QVariantMap entry = recording.log->callsOf("systemSearch").first().arguments.first().toMap();
    QCOMPARE(entry.value("params").toMap().value("nid"), QVariant("7"));

    // The test answers through the recorded handler when it chooses.
    QVERIFY(answers.isEmpty());
    // answer invokes the handler recorded by initSessionWithLaunchOptions; until then nothing
    // arrives.
    QVERIFY(recording.deepLinkClient->answer({{"type", "node"}}));
    QCOMPARE(answers, QList<QVariantMap>({QVariantMap{{"type", "node"}}}));
}

void TestServiceClients::analyticsLogHasOneLinePerHitAndNoKey()
{
    DesktopWebAnalyticsTracker web(m_log);
    web.setTrackUncaughtExceptions(true);
    web.setDispatchInterval(kWebAnalyticsDispatchInterval);
    web.startTrackerWithTrackingId(ServiceKeys::webAnalyticsTrackingId());
    DesktopProductAnalyticsClient product(m_log);
    product.initializeApiKey(ServiceKeys::productAnalyticsApiKey());
    product.setUserId("viewer@example.org");
    DesktopAdConversionPing ping(m_log);
    ping.reportWithConversionId(ServiceKeys::adConversionId(), ServiceKeys::adConversionLabel(),
                                ServiceKeys::adConversionValue(), ServiceKeys::adConversionIsRepeatable());
    DesktopSocialLaunchHook social(m_log);

    web.sendScreenView("Home");
    web.sendEvent("ui_action", "onboarding.login", "successful");
    web.sendEvent("ui_action", "count", "x", 3);
    product.logEvent("Guide.Subscribe", {{"FirstTime", 1}, {"GuideName", "Calm \"30\"\nDays"}});
    product.logEvent("Navigation.Search");
    social.activateApp();

    const QList<QJsonObject> lines = logLines();
    // The conversion comes first because it is reported during setup. Starting the tracker,
    // setting the key and setting the user id write no line, and session events are off by
    // default, so 7 lines in all.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0].value("service"), "ads");
    QCOMPARE(lines[0].value("kind"), "conversion");
    QCOMPARE(lines[0].value("value"), "0.00");
    QCOMPARE(lines[1].value("kind"), "screenview");
    QCOMPARE(lines[1].value("screenName"), "Home");
    // The time stamp comes from the fixed clock, in UTC with milliseconds.
    QCOMPARE(lines[1].value("time"), "2024-03-01T12:00:00.000Z");
    QCOMPARE(lines[2].value("action"), "onboarding.login");
    // An event without a value has no "value" field at all.
    QVERIFY(!lines[2].contains("value")); // no value given, none written
    QCOMPARE(lines[3].value("value").toInt(), 3);
    QCOMPARE(lines[4].value("service"), "product");
    QCOMPARE(lines[4].value("eventType"), "Guide.Subscribe");
    // Quotes and newlines in properties survive as JSON string escapes, so each hit stays on one
    // line.
    QCOMPARE(lines[4].value("properties").toObject().value("GuideName"), "Calm \"30\"\nDays");
    QCOMPARE(lines[4].value("properties").toObject().value("FirstTime").toInt(), 1);
    // An event with no properties writes an empty object.
    QCOMPARE(lines[5].value("properties").toObject(), QJsonObject());
    QCOMPARE(lines[6].value("service"), "social");
    QCOMPARE(lines[6].value("kind"), "activation");

    QFile file(m_log->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // No configured key or user id appears anywhere in the file.
    for (const QString &secret : kSecrets)
        QVERIFY2(!text.contains(secret), qPrintable(secret));
    // The log lies in the given folder, which is made for the user alone.
    QCOMPARE(QFileInfo(m_log->filePath()).absolutePath(), QDir(m_logFolder).absolutePath());
    // Neither group nor others may read the log folder.
    QCOMPARE(QFile::permissions(m_logFolder) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
}

void TestServiceClients::webHitsBeforeTheTrackerExistsAreDropped()
{
    DesktopWebAnalyticsTracker web(m_log);
    web.sendScreenView("Early");
    web.sendEvent("ui_action", "early", "x");
    // Hits sent before startTrackerWithTrackingId are dropped, not queued for later.
    QVERIFY(logLines().isEmpty());
    web.startTrackerWithTrackingId("UA-1");
    web.sendScreenView("Home");
    QCOMPARE(logLines().size(), 1);
}

void TestServiceClients::uncaughtExceptionIsWrittenAsFatal()
{
    DesktopWebAnalyticsTracker web(m_log);
    web.setTrackUncaughtExceptions(true);
    QVERIFY(web.tracksUncaughtExceptions());
    web.startTrackerWithTrackingId("UA-1");
    try {
        // recordUncaughtException is called inside the catch block, while the thrown exception is
        // still current, and its what() text becomes the description.
        throw std::runtime_error("broken catalogue");
    } catch (...) {
        web.recordUncaughtException();
    }
    const QList<QJsonObject> lines = logLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].value("kind"), "exception");
    QCOMPARE(lines[0].value("description"), "broken catalogue");
    QCOMPARE(lines[0].value("fatal"), true);
}

void TestServiceClients::productSessionStartsOnceAndEnds()
{
    {
        DesktopProductAnalyticsClient withoutSessions(m_log);
        withoutSessions.initializeApiKey("k");
        // Without setTrackSessionEvents, neither the key nor endSession writes a line.
        withoutSessions.endSession();
    }
    QVERIFY(logLines().isEmpty());

    DesktopProductAnalyticsClient product(m_log);
    product.setTrackSessionEvents(true);
    product.initializeApiKey("k");
    // A second initialize with the same key must not open a second session.
    product.initializeApiKey("k"); // a second start does not open a second session
    product.logEvent("Video.Play");
    product.endSession();
    // Ending twice writes one end line, for 3 lines in all.
    product.endSession();

    const QList<QJsonObject> lines = logLines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].value("kind"), "session");
    QCOMPARE(lines[0].value("event"), "start");
    QCOMPARE(lines[1].value("eventType"), "Video.Play");
    QCOMPARE(lines[2].value("event"), "end");
}

void TestServiceClients::conversionNotRepeatableIsWrittenOncePerInstallation()
{
    DesktopAdConversionPing ping(m_log);
    // With repeatable false, a conversion is written once per installation, remembered in the user
    // defaults that both clients share.
    ping.reportWithConversionId("7062931478", "Tr6iMnNda9RbJc6dSlZ", "0.00", false);
    // A later launch: another client, the same user defaults.
    DesktopAdConversionPing(m_log).reportWithConversionId("7062931478", "Tr6iMnNda9RbJc6dSlZ", "0.00", false);
    // The second client finds the stored record and skips the report, so there is still one line.
    QCOMPARE(logLines().size(), 1);

    // Another conversion, and a repeatable one, are written.
    ping.reportWithConversionId("7062931478", "OtherLabel", "0.00", false);
    // A different label is a different conversion, and a repeatable conversion is written every
    // time: 1 + 1 + 2 = 4 lines.
    ping.reportWithConversionId("1", "R", "1.00", true);
    ping.reportWithConversionId("1", "R", "1.00", true);
    QCOMPARE(logLines().size(), 4);

    // The defaults keep digests, never the id or label.
    QFile defaults(UserDefaults::standard().fileName());
    QVERIFY(defaults.open(QIODevice::ReadOnly));
    const QByteArray stored = defaults.readAll();
    // The defaults hold the reported-conversion record under its key, without the raw id or label.
    QVERIFY(stored.contains(kAdConversionsReportedDefaultsKey));
    QVERIFY(!stored.contains("7062931478"));
    QVERIFY(!stored.contains("Tr6iMnNda9RbJc6dSlZ"));
}

void TestServiceClients::desktopClientsLogNoKeyOrId()
{
    // The crash reporter and the push client log through Qt messages rather than the analytics
    // log.
    DesktopCrashReporter crash;
    crash.start();
    QVERIFY(crash.isStarted());
    DesktopPushNotificationClient push;
    push.handleLaunchOptions(
        {{kLaunchOptionsRemoteNotificationKey, QVariantMap{{"url", "https://orvio.tv/x"}}}});
    push.registerDeviceToken("device-token-5150");
    push.registerUserId("viewer@example.org");
    // A registration failure is logged as well, and the message must not carry the token.
    push.failToRegister({"push", 3, "no service"});
    // The notification in the launch options counts as one.
    QCOMPARE(push.notificationCount(), 1);
    QCOMPARE(push.userId(), QString("viewer@example.org"));

    DesktopWebAnalyticsTracker web(m_log);
    web.startTrackerWithTrackingId(ServiceKeys::webAnalyticsTrackingId());
    DesktopProductAnalyticsClient product(m_log);
    product.setTrackSessionEvents(true);
    product.initializeApiKey(ServiceKeys::productAnalyticsApiKey());
    product.setUserId("viewer@example.org");
    product.endSession();

    // Proves the handler captured something, so the leak check below isn't empty by default.
    QVERIFY(!g_messages.isEmpty()); // the push client did log its calls
    const QString logged = g_messages.join('\n');
    for (const QString &secret : kSecrets)
        QVERIFY2(!logged.contains(secret), qPrintable(secret));
}

QTEST_GUILESS_MAIN(TestServiceClients)
#include "tst_serviceclients.moc"
