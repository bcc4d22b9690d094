#include "platform/services/DeepLinkUrl.h"
#include "platform/services/DesktopDeepLinkClient.h"
#include "platform/services/LaunchOptionKeys.h"
#include "platform/services/SingleInstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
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

// An app link of exactly `bytes` bytes, text and encoded form alike: node 42
// with a long parameter of plain letters.
QString linkOfLength(qsizetype bytes)
{
    const QString head = QStringLiteral("orvio://node/42?x=");
    return head + QString(bytes - head.size(), QLatin1Char('a'));
}

// The environment of an `orvio` process with a home, settings, caches and
// runtime folder (its single-instance socket) of its own under `home`.
QProcessEnvironment appEnvironment(const QString &home)
{
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.remove("XDG_DATA_HOME");
    environment.remove("XDG_CONFIG_HOME");
    environment.remove("XDG_CACHE_HOME");
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

// An endpoint list nobody serves: a launch never gets past its start.
const QStringList kNoService{QStringLiteral("--endpoints-url"), QStringLiteral("https://127.0.0.1:9/prod.json")};

// One `orvio` process and what it wrote to its log (standard error).
class AppProcess
{
public:
    explicit AppProcess(const QString &home) { m_process.setProcessEnvironment(appEnvironment(home)); }
    ~AppProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate(); // SIGTERM: a normal quit
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
    }

    bool start(const QStringList &links)
    {
        m_process.start(QStringLiteral(ORVIO_APP_PATH), kNoService + links);
        m_started = m_process.waitForStarted();
        return m_started;
    }
    QProcess &process() { return m_process; }
    const QByteArray &log()
    {
        if (m_started)
            m_log += m_process.readAllStandardError();
        return m_log;
    }
    // Whether the deep-link handler's log ("in block: ...", a line for each
    // link it took) has a line that `matches`.
    bool tookLink(const std::function<bool(const QByteArray &line)> &matches)
    {
        const QList<QByteArray> lines = log().split('\n');
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QByteArray &line) { return line.startsWith("in block:") && matches(line); });
    }

private:
    QProcess m_process;
    bool m_started = false;
    QByteArray m_log;
};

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

    void linkLengthRule_data();
    void linkLengthRule();
    void channelRefusesOverlongLines_data();
    void channelRefusesOverlongLines();
    void oneLengthRuleOnBothRoads_data();
    void oneLengthRuleOnBothRoads();
    void logShowsABoundedEscapedForm();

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
    QVERIFY2(failure.contains(QStringLiteral("over the %1 a running instance accepts")
                                  .arg(SingleInstanceChannel::kMaxMessageBytes)),
             qPrintable(failure));

    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("SingleInstanceChannel: a message over %1 bytes is dropped")
                                                      .arg(SingleInstanceChannel::kMaxMessageBytes)));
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
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::newRow("handed over") << QStringList{"orvio://node/42"} << 0 << QString();
    // Refused before sending: the launch ends with an error rather than
    // starting a second instance beside the running one. (Each link is within
    // its own limit; seventeen of them are more than a message carries.)
    const qsizetype many = SingleInstanceChannel::kMaxMessageBytes / (DeepLinkUrl::kMaxLinkBytes + 1) + 1;
    QTest::newRow("links over the message limit in all")
        << QStringList(many, linkOfLength(DeepLinkUrl::kMaxLinkBytes)) << 1
        << QStringLiteral("another instance runs, and the links could not be handed to it: the links take %1 bytes")
               .arg(many * (DeepLinkUrl::kMaxLinkBytes + 1));
}

// The `orvio` executable launched while an instance listens (this test, on the
// socket of the runtime folder the launch is given).
void TestDeepLinks::secondLaunchOfTheAppHandsOverOrEnds()
{
    QFETCH(QStringList, links);
    QFETCH(int, exitCode);
    QFETCH(QString, error);

    // Settings, caches and the runtime folder of a home of its own.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QProcessEnvironment environment = appEnvironment(home.path());

    SingleInstanceChannel running(environment.value("XDG_RUNTIME_DIR") + "/tv.orvio.client.socket");
    QCOMPARE(running.listen(), SingleInstanceChannel::ListenResult::Listening);
    QSignalSpy received(&running, &SingleInstanceChannel::urlReceived);

    QProcess app;
    app.setProcessEnvironment(environment);
    // A launch that wrongly starts never gets far (kNoService).
    app.start(QStringLiteral(ORVIO_APP_PATH), kNoService + links);
    QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
    // The event loop runs meanwhile: this instance takes the connection.
    QTRY_COMPARE_WITH_TIMEOUT(app.state(), QProcess::NotRunning, 30000);
    const QString standardError = QString::fromLocal8Bit(app.readAllStandardError());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() == exitCode, qPrintable(standardError));
    if (exitCode == 0) {
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toUrl(), QUrl(links.first()));
    } else {
        QVERIFY2(standardError.contains(error), qPrintable(standardError));
        QCoreApplication::processEvents();
        QCOMPARE(received.size(), 0);
    }
}

void TestDeepLinks::linkLengthRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("refusedBytes"); // 0: taken
    const qsizetype limit = DeepLinkUrl::kMaxLinkBytes;
    QTest::newRow("at the limit") << linkOfLength(limit) << qsizetype(0);
    QTest::newRow("one byte over") << linkOfLength(limit + 1) << limit + 1;
    QTest::newRow("120 kB") << linkOfLength(120000) << qsizetype(120000);
    // Letters outside ASCII take two bytes as text and six encoded (%C3%A9).
    const QString head = QStringLiteral("orvio://node/42?x=");
    QTest::newRow("within as text, over when encoded")
        << head + QString(30000, QChar(0xE9)) << qsizetype(head.size() + 30000 * 6);
    QTest::newRow("over as text in UTF-8, within in characters")
        << head + QString(40000, QChar(0xE9)) << qsizetype(head.size() + 40000 * 2);
}

// The one length rule for a link: its text, in UTF-8, measured before it is
// parsed, and its encoded form; a refused link is logged by its length only.
void TestDeepLinks::linkLengthRule()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, refusedBytes);
    if (refusedBytes > 0)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(DeepLinkUrl::refusal(refusedBytes)));
    const std::optional<QUrl> link = DeepLinkUrl::fromText(text);
    QCOMPARE(link.has_value(), refusedBytes == 0);
    if (link)
        QCOMPARE(DeepLinkUrl::parameters(*link)->value("nid"), QVariant("42"));
}

void TestDeepLinks::channelRefusesOverlongLines_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("taken");
    QTest::newRow("at the limit") << DeepLinkUrl::kMaxLinkBytes << true;
    QTest::newRow("one byte over") << DeepLinkUrl::kMaxLinkBytes + 1 << false;
    QTest::newRow("120 kB") << qsizetype(120000) << false;
}

// The running instance reads a line as a link by the same rule, before it
// parses it (any process of the user may write to the socket); the message's
// other links still go on.
void TestDeepLinks::channelRefusesOverlongLines()
{
    QFETCH(qsizetype, length);
    QFETCH(bool, taken);
    const QString name = socketName("overlong.socket");
    SingleInstanceChannel running(name);
    QCOMPARE(running.listen(), SingleInstanceChannel::ListenResult::Listening);
    QSignalSpy received(&running, &SingleInstanceChannel::urlReceived);
    if (!taken) {
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("SingleInstanceChannel: " + DeepLinkUrl::refusal(length)));
    }

    QLocalSocket sender;
    sender.connectToServer(name);
    QVERIFY(sender.waitForConnected(3000));
    sender.write(linkOfLength(length).toLatin1() + "\norvio://node/7\n");
    while (sender.bytesToWrite() > 0)
        QVERIFY(sender.waitForBytesWritten(3000));
    sender.disconnectFromServer();

    QTRY_COMPARE(received.size(), taken ? 2 : 1);
    QCOMPARE(received.last().at(0).toUrl(), QUrl("orvio://node/7"));
    if (taken)
        QCOMPARE(received.first().at(0).toUrl().toEncoded().size(), length);
}

void TestDeepLinks::oneLengthRuleOnBothRoads_data()
{
    QTest::addColumn<bool>("handedOver"); // a later launch hands the link to the running instance
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("taken");
    for (const bool handedOver : {false, true}) {
        const char *road = handedOver ? "handed to the running instance" : "first launch";
        QTest::addRow("%s, at the limit", road) << handedOver << DeepLinkUrl::kMaxLinkBytes << true;
        QTest::addRow("%s, one byte over", road) << handedOver << DeepLinkUrl::kMaxLinkBytes + 1 << false;
        QTest::addRow("%s, 120 kB", road) << handedOver << qsizetype(120000) << false;
    }
}

// A link reaches the app on two roads: the command line of its first launch,
// or a later launch that hands it to the running instance. The same link is
// taken or refused on both, before anything parses, acts on or logs it: a
// refused one is logged by its length only, and no log carries a whole link.
// Each launch also carries a short link after it (node 7): once the instance
// has taken that one, it is done with the link under test.
void TestDeepLinks::oneLengthRuleOnBothRoads()
{
    QFETCH(bool, handedOver);
    QFETCH(qsizetype, length);
    QFETCH(bool, taken);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QStringList links{linkOfLength(length), QStringLiteral("orvio://node/7")};
    const auto nid = [](const char *id) {
        return [pattern = QRegularExpression(QStringLiteral("\"?nid\"?, QVariant\\(QString, \"?%1\"?\\)").arg(id))](
                   const QByteArray &line) { return pattern.match(QString::fromUtf8(line)).hasMatch(); };
    };
    const auto marker = nid("7");
    const auto underTest = nid("42");

    AppProcess instance(home.path());
    AppProcess second(home.path());
    AppProcess *launcher = &instance; // the process the link was given to
    if (!handedOver) {
        QVERIFY(instance.start(links));
    } else {
        QVERIFY(instance.start({}));
        // Listening, and its deep-link session answered for the launch without a link.
        QTRY_VERIFY_WITH_TIMEOUT(instance.tookLink([](const QByteArray &) { return true; }), 30000);
        QVERIFY(second.start(links));
        QTRY_COMPARE_WITH_TIMEOUT(second.process().state(), QProcess::NotRunning, 30000);
        QCOMPARE(second.process().exitCode(), 0);
        launcher = &second;
    }
    QTRY_VERIFY_WITH_TIMEOUT(instance.tookLink(marker), 30000);
    QCOMPARE(instance.tookLink(underTest), taken);
    const QByteArray refusal = DeepLinkUrl::refusal(length).toUtf8();
    QCOMPARE(launcher->log().contains(refusal), !taken);
    const QByteArray filler(1000, 'a');
    QVERIFY2(!instance.log().contains(filler), "a log carries the link");
    QVERIFY2(!second.log().contains(filler), "a log carries the link");
}

// What the log shows of a link's parameters: quoted and escaped, so a line
// break in a value writes no line of its own, and cut after a bound.
void TestDeepLinks::logShowsABoundedEscapedForm()
{
    const QString shortForm = DeepLinkUrl::forLog(QVariantMap{{"nid", "42"}, {"x", "a\nforged line"}});
    QVERIFY2(!shortForm.contains('\n'), qPrintable(shortForm));
    QVERIFY2(shortForm.contains("\"42\"") && shortForm.contains("a\\nforged line"), qPrintable(shortForm));

    const QString long_ = QString(5000, QLatin1Char('a'));
    const QString cut = DeepLinkUrl::forLog(QVariantMap{{"nid", "42"}, {"x", long_}});
    QVERIFY2(cut.size() < DeepLinkUrl::kMaxLoggedCharacters + 40, qPrintable(cut));
    QVERIFY2(cut.contains("\"42\""), qPrintable(cut));
    QVERIFY2(cut.endsWith(" characters)"), qPrintable(cut));
    QVERIFY(!cut.contains(QString(DeepLinkUrl::kMaxLoggedCharacters, QLatin1Char('a'))));
    QCOMPARE(DeepLinkUrl::forLog(QStringLiteral("orvio://node/7")), QStringLiteral("\"orvio://node/7\""));
}

QTEST_GUILESS_MAIN(TestDeepLinks)
#include "tst_deeplinks.moc"
