// The `orvio` executable against the stand-in: SIGTERM and SIGINT end it as a
// normal quit, with its quit steps run once (the product-analytics session
// ends in the local analytics log) and exit status 0.
#include "tests/support/DevService.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {

// The product-analytics session events ("start", "end") of the analytics log under `home`.
QStringList sessionEvents(const QString &home)
{
    QDirIterator files(home, {QStringLiteral("analytics.log")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList events;
    while (files.hasNext()) {
        QFile log(files.next());
        if (!log.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : log.readAll().split('\n')) {
            const QJsonObject fields = QJsonDocument::fromJson(line).object();
            if (fields.value("service").toString() == "product" &&
                fields.value("kind").toString() == "session")
                events.append(fields.value("event").toString());
        }
    }
    return events;
}

} // namespace

class TestAppQuit : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(service.start()); }
    void cleanup() { service.stop(); }

    void quitSignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void quitSignal()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = home.filePath(QString::fromLatin1(name));
            QVERIFY(QDir().mkpath(folder));
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            environment.insert(QString::fromLatin1(name), folder);
        }
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // No session bus: the secret store falls back to its file at once.
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        environment.remove("DISPLAY");

        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(ORVIO_APP_PATH),
                  {"--endpoints-url", service.endpointsUrl().toString(), "--ca-file", DevService::caFile()});
        QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));

        // Running and past its start-up: the session began and the endpoint list was asked for.
        QTRY_VERIFY_WITH_TIMEOUT(sessionEvents(home.path()) == QStringList{"start"}, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!service.requestsTo("/prod.json").isEmpty(), 30000);

        QCOMPARE(::kill(pid_t(app.processId()), signalNumber), 0);
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QCOMPARE(sessionEvents(home.path()), (QStringList{"start", "end"}));
    }

private:
    DevService service;
};

QTEST_GUILESS_MAIN(TestAppQuit)
#include "tst_app_quit.moc"
