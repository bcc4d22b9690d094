#include "platform/services/DeepLinkUrl.h"
#include "platform/services/DesktopDeepLinkClient.h"
#include "platform/services/LaunchOptionKeys.h"
#include "platform/services/SingleInstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using namespace orvio;

namespace {

struct Answer
{
    QVariantMap params;
    std::optional<ClientError> error;
};

QVariantMap linkParams(QVariantMap params)
{
    params.insert(kDeepLinkClickedLinkKey, true);
    return params;
}

} // namespace

// The app's own links: their parsing, the desktop deep-link client, and the
// forwarding of links from a second launch to the running instance.
class TestDeepLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void parsesLinkShapes_data();
    void parsesLinkShapes();

    void launchWithoutLinkAnswersOnceWithTheFlagCleared();
    void launchLinkAndLaterLinksReachTheHandler();
    void rejectedLinkIsAnErrorAndOtherSchemesAreNotTaken();
    void linksOpenedBeforeTheSessionWaitForIt();
    void noAnswerAfterTheClientIsGone();

    void secondLaunchForwardsItsLinksToTheRunningInstance();
    void socketIsPrivateAndInTheRuntimeFolder();
    void socketLeftBehindIsReplaced();
    void oversizedMessageIsDropped_data();
    void oversizedMessageIsDropped();
    void sendingWithoutARunningInstanceFails();
    void secondLaunchOfTheAppHandsOverOrEnds_data();
    void secondLaunchOfTheAppHandsOverOrEnds();

private:
    DeepLinkClient::DeepLinkHandler recorder();
    QString socketName(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
    QList<Answer> m_answers;
};

void TestDeepLinks::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

DeepLinkClient::DeepLinkHandler TestDeepLinks::recorder()
{
    m_answers.clear();
    return [this](const QVariantMap &params, const std::optional<ClientError> &error) {
        m_answers.append({params, error});
    };
}

void TestDeepLinks::parsesLinkShapes_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("isLink");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariantMap>("params"); // without the clicked-link flag

    QTest::newRow("query shape") << "orvio://open?type=node&nid=42&play=true" << true << true
                                 << QVariantMap{{"type", "node"}, {"nid", "42"}, {"play", "true"}};
    QTest::newRow("path shape") << "orvio://node/42" << true << true
                                << QVariantMap{{"type", "node"}, {"nid", "42"}};
    QTest::newRow("path shape with play") << "orvio://video/42?play=true" << true << true
                                          << QVariantMap{{"type", "video"}, {"nid", "42"}, {"play", "true"}};
    QTest::newRow("trailing slash") << "orvio://series/7/" << true << true
                                    << QVariantMap{{"type", "series"}, {"nid", "7"}};
    QTest::newRow("path wins over query")
        << "orvio://guide/9?type=video&nid=1" << true << true << QVariantMap{{"type", "guide"}, {"nid", "9"}};
    QTest::newRow("facet keys pass as text")
        << "orvio://category/26716?level=3&Style%20Name=a%26b" << true << true
        << QVariantMap{{"type", "category"}, {"nid", "26716"}, {"level", "3"}, {"Style Name", "a&b"}};
    QTest::newRow("channel") << "orvio://channel/5" << true << true
                             << QVariantMap{{"type", "channel"}, {"nid", "5"}};
    QTest::newRow("published category") << "orvio://open?type=category&uid=26711" << true << true
                                        << QVariantMap{{"type", "category"}, {"uid", "26711"}};
    QTest::newRow("open without parameters") << "orvio://open" << true << true << QVariantMap();
    QTest::newRow("scheme in capitals")
        << "ORVIO://node/42" << true << true << QVariantMap{{"type", "node"}, {"nid", "42"}};
    QTest::newRow("first of repeated keys") << "orvio://open?type=node&nid=1&nid=2" << true << true
                                            << QVariantMap{{"type", "node"}, {"nid", "1"}};
    QTest::newRow("clicked flag cannot be forged") << "orvio://open?type=node&nid=1&%2Bclicked_link=0" << true
                                                   << true << QVariantMap{{"type", "node"}, {"nid", "1"}};

    QTest::newRow("letters in path nid") << "orvio://node/42abc" << true << false << QVariantMap();
    QTest::newRow("injection in query nid")
        << "orvio://open?type=node&nid=42%20OR%201" << true << false << QVariantMap();
    QTest::newRow("negative nid") << "orvio://node/-1" << true << false << QVariantMap();
    QTest::newRow("empty nid") << "orvio://open?type=node&nid=" << true << false << QVariantMap();
    QTest::newRow("non-ASCII digits") << "orvio://node/%D9%A4%D9%A2" << true << false << QVariantMap();
    QTest::newRow("letters in uid") << "orvio://open?type=category&uid=x1" << true << false << QVariantMap();
    QTest::newRow("two path segments") << "orvio://node/42/7" << true << false << QVariantMap();
    QTest::newRow("path shape without id") << "orvio://node" << true << false << QVariantMap();
    QTest::newRow("unknown host") << "orvio://settings/1" << true << false << QVariantMap();
    QTest::newRow("open with a path") << "orvio://open/42" << true << false << QVariantMap();

    QTest::newRow("web address") << "https://orvio.tv/node/42" << false << false << QVariantMap();
    QTest::newRow("file") << "file:///etc/passwd" << false << false << QVariantMap();
    QTest::newRow("empty") << "" << false << false << QVariantMap();
}

void TestDeepLinks::parsesLinkShapes()
{
    QFETCH(QString, url);
    QFETCH(bool, isLink);
    QFETCH(bool, accepted);
    QFETCH(QVariantMap, params);

    QCOMPARE(DeepLinkUrl::isDeepLink(QUrl(url)), isLink);
    const std::optional<QVariantMap> parsed = DeepLinkUrl::parameters(QUrl(url));
    QCOMPARE(parsed.has_value(), accepted);
    if (accepted)
        QCOMPARE(*parsed, linkParams(params));
}

void TestDeepLinks::launchWithoutLinkAnswersOnceWithTheFlagCleared()
{
    DesktopDeepLinkClient client;
    client.allowSocialLaunchHook();
    QVERIFY(client.isSocialLaunchHookAllowed());
    client.initSessionWithLaunchOptions({}, recorder());
    QVERIFY(m_answers.isEmpty()); // never inside the call
    QCoreApplication::processEvents();
    QCOMPARE(m_answers.size(), 1);
    QCOMPARE(m_answers[0].params, QVariantMap({{kDeepLinkClickedLinkKey, false}}));
    QVERIFY(!m_answers[0].error);
    QCOMPARE(m_answers[0].params.value(kDeepLinkClickedLinkKey).toInt(), 0);
}

void TestDeepLinks::launchLinkAndLaterLinksReachTheHandler()
{
    DesktopDeepLinkClient client;
    client.initSessionWithLaunchOptions({{kLaunchOptionsURLKey, QUrl("orvio://video/42?play=true")}},
                                        recorder());
    QVERIFY(client.handleDeepLink(QUrl("orvio://category/26716?level=3")));
    // A launch link given as text is taken as well.
    DesktopDeepLinkClient textual;
    textual.initSessionWithLaunchOptions(
        {{kLaunchOptionsURLKey, "orvio://guide/5"}},
        [this](const QVariantMap &params, const std::optional<ClientError> &) {
            m_answers.append({params, std::nullopt});
        });
    QVERIFY(client.continueUserActivity(QUrl("orvio://node/8")));
    QCoreApplication::processEvents();

    QCOMPARE(m_answers.size(), 4);
    QCOMPARE(m_answers[0].params, linkParams({{"type", "video"}, {"nid", "42"}, {"play", "true"}}));
    QCOMPARE(m_answers[1].params, linkParams({{"type", "category"}, {"nid", "26716"}, {"level", "3"}}));
    QCOMPARE(m_answers[2].params, linkParams({{"type", "guide"}, {"nid", "5"}}));
    QCOMPARE(m_answers[3].params, linkParams({{"type", "node"}, {"nid", "8"}}));
    QCOMPARE(m_answers[0].params.value(kDeepLinkClickedLinkKey).toInt(), 1);
}

void TestDeepLinks::rejectedLinkIsAnErrorAndOtherSchemesAreNotTaken()
{
    DesktopDeepLinkClient client;
    client.initSessionWithLaunchOptions({{kLaunchOptionsURLKey, QUrl("orvio://node/1;DROP")}}, recorder());
    QVERIFY(client.handleDeepLink(QUrl("orvio://open?type=node&nid=abc")));
    QVERIFY(!client.handleDeepLink(QUrl("https://orvio.tv/node/42")));
    QVERIFY(!client.continueUserActivity(QUrl("https://orvio.tv/node/42")));
    QCoreApplication::processEvents();

    QCOMPARE(m_answers.size(), 2);
    for (const Answer &answer : std::as_const(m_answers)) {
        QVERIFY(answer.params.isEmpty());
        QVERIFY(answer.error);
        QCOMPARE(answer.error->domain, QString(kDeepLinkErrorDomain));
        QCOMPARE(answer.error->code, kDeepLinkErrorRejectedLink);
        QVERIFY(!answer.error->message.contains("DROP"));
    }
}

void TestDeepLinks::linksOpenedBeforeTheSessionWaitForIt()
{
    DesktopDeepLinkClient client;
    QVERIFY(client.handleDeepLink(QUrl("orvio://node/3")));
    QVERIFY(client.handleDeepLink(QUrl("orvio://node/4")));
    QVERIFY(!client.isSessionStarted());
    client.initSessionWithLaunchOptions({}, recorder());
    QCoreApplication::processEvents();
    // The waiting links are the launch answer: no answer with the flag cleared.
    QCOMPARE(m_answers.size(), 2);
    QCOMPARE(m_answers[0].params.value("nid"), QVariant("3"));
    QCOMPARE(m_answers[1].params.value("nid"), QVariant("4"));
}

void TestDeepLinks::noAnswerAfterTheClientIsGone()
{
    auto client = std::make_unique<DesktopDeepLinkClient>();
    client->initSessionWithLaunchOptions({}, recorder());
    client.reset();
    QCoreApplication::processEvents();
    QVERIFY(m_answers.isEmpty());
}

void TestDeepLinks::secondLaunchForwardsItsLinksToTheRunningInstance()
{
    const QString name = socketName("forward.socket");
    SingleInstanceChannel running(name);
    QCOMPARE(running.listen(), SingleInstanceChannel::ListenResult::Listening);
    QVERIFY(running.isListening());
    DesktopDeepLinkClient client;
    client.initSessionWithLaunchOptions({}, recorder());
    connect(&running, &SingleInstanceChannel::urlReceived, this,
            [&client](const QUrl &url) { client.handleDeepLink(url); });

    SingleInstanceChannel second(name);
    QCOMPARE(second.listen(), SingleInstanceChannel::ListenResult::AnotherInstance);
    QVERIFY(second.sendUrls(
        {QUrl("orvio://node/42?play=true"), QUrl("orvio://open?type=guide&nid=7"), QUrl("orvio://node/x")}));

    QTRY_COMPARE(m_answers.size(), 4);
    QCOMPARE(m_answers[0].params.value(kDeepLinkClickedLinkKey), QVariant(false)); // the launch answer
    QCOMPARE(m_answers[1].params, linkParams({{"type", "node"}, {"nid", "42"}, {"play", "true"}}));
    QCOMPARE(m_answers[2].params, linkParams({{"type", "guide"}, {"nid", "7"}}));
    QVERIFY(m_answers[3].error); // checked on arrival like any link
}

void TestDeepLinks::socketIsPrivateAndInTheRuntimeFolder()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString name = SingleInstanceChannel::defaultName();
    qputenv("XDG_RUNTIME_DIR", saved);
    QCOMPARE(name, runtime.path() + "/tv.orvio.client.socket");

    SingleInstanceChannel running(name);
    QCOMPARE(running.listen(), SingleInstanceChannel::ListenResult::Listening);
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QCOMPARE(QFileInfo(name).permissions() & others, QFileDevice::Permissions());
}

void TestDeepLinks::socketLeftBehindIsReplaced()
{
    // A socket file whose instance has gone: bound, never listened to, not removed.
    const QString name = socketName("stale.socket");
    const QByteArray path = QFile::encodeName(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(name));

    SingleInstanceChannel running(name);
    QCOMPARE(running.listen(), SingleInstanceChannel::ListenResult::Listening);
    QSignalSpy received(&running, &SingleInstanceChannel::urlReceived);
    QVERIFY(SingleInstanceChannel(name).sendUrls({QUrl("orvio://node/1")}));
    QTRY_COMPARE(received.size(), 1);
}

void TestDeepLinks::oversizedMessageIsDropped_data()
{
    QTest::addColumn<QByteArray>("message");
    const qsizetype limit = SingleInstanceChannel::kMaxMessageBytes;
    QTest::newRow("one line over the limit") << QByteArray(limit + 100, 'x') + "\norvio://node/9\n";
    // Each line is short: the limit holds for the whole connection.
    const QByteArray line = "orvio://node/9\n";
    QTest::newRow("short lines over the limit in all") << line.repeated(limit / line.size() + 1);
}

void TestDeepLinks::oversizedMessageIsDropped()
{
    QFETCH(QByteArray, message);
    const QString name = socketName("oversized.socket");
    SingleInstanceChannel running(name);
    QCOMPARE(running.listen(), SingleInstanceChannel::ListenResult::Listening);
    QSignalSpy received(&running, &SingleInstanceChannel::urlReceived);

    // Our own sender refuses such a message before connecting.
    QString failure;
    QVERIFY(!running.sendUrls({QUrl("orvio://open?x=" + QString(SingleInstanceChannel::kMaxMessageBytes, 'a'))},
                              &failure));
    QVERIFY2(failure.contains("over the 65536 a running instance accepts"), qPrintable(failure));

    QTest::ignoreMessage(QtWarningMsg, "SingleInstanceChannel: a message over 65536 bytes is dropped");
    QLocalSocket flood;
    flood.connectToServer(name);
    QVERIFY(flood.waitForConnected(3000));
    flood.write(message);
    QVERIFY(flood.waitForBytesWritten(3000));

    QVERIFY(SingleInstanceChannel(name).sendUrls({QUrl("orvio://node/1")}));
    QTRY_COMPARE(received.size(), 1);
    QTRY_COMPARE(flood.state(), QLocalSocket::UnconnectedState); // the receiver hung up
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toUrl(), QUrl("orvio://node/1"));
}

void TestDeepLinks::sendingWithoutARunningInstanceFails()
{
    QString failure;
    QVERIFY(!SingleInstanceChannel(socketName("nobody.socket")).sendUrls({QUrl("orvio://node/1")}, &failure, 200));
    QVERIFY2(failure.startsWith("no running instance answered"), qPrintable(failure));
}

void TestDeepLinks::secondLaunchOfTheAppHandsOverOrEnds_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::newRow("handed over") << "orvio://node/42" << 0 << QString();
    // Refused before sending: the launch ends with an error rather than
    // starting a second instance beside the running one.
    QTest::newRow("link over the message limit")
        << "orvio://open?x=" + QString(SingleInstanceChannel::kMaxMessageBytes, 'a') << 1
        << "another instance runs, and the links could not be handed to it: the links take 65552 bytes";
}

// The `orvio` executable launched while an instance listens (this test, on the
// socket of the runtime folder the launch is given).
void TestDeepLinks::secondLaunchOfTheAppHandsOverOrEnds()
{
    QFETCH(QString, link);
    QFETCH(int, exitCode);
    QFETCH(QString, error);

    // Settings, caches and the runtime folder of a home of its own.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString runtime = home.filePath("runtime");
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.remove("XDG_DATA_HOME");
    environment.remove("XDG_CONFIG_HOME");
    environment.remove("XDG_CACHE_HOME");
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    environment.insert("QT_QPA_PLATFORM", "offscreen");

    SingleInstanceChannel running(runtime + "/tv.orvio.client.socket");
    QCOMPARE(running.listen(), SingleInstanceChannel::ListenResult::Listening);
    QSignalSpy received(&running, &SingleInstanceChannel::urlReceived);

    QProcess app;
    app.setProcessEnvironment(environment);
    // An endpoint list nobody serves: a launch that wrongly starts never gets far.
    app.start(QStringLiteral(ORVIO_APP_PATH), {"--endpoints-url", "https://127.0.0.1:9/prod.json", link});
    QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
    // The event loop runs meanwhile: this instance takes the connection.
    QTRY_COMPARE_WITH_TIMEOUT(app.state(), QProcess::NotRunning, 30000);
    const QString standardError = QString::fromLocal8Bit(app.readAllStandardError());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() == exitCode, qPrintable(standardError));
    if (exitCode == 0) {
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toUrl(), QUrl(link));
    } else {
        QVERIFY2(standardError.contains(error), qPrintable(standardError));
        QCoreApplication::processEvents();
        QCOMPARE(received.size(), 0);
    }
}

QTEST_GUILESS_MAIN(TestDeepLinks)
#include "tst_deeplinks.moc"
