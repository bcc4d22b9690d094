// The stand-in service ends with the process that started it, however that
// process ends: a test or a benchmark that crashes or is killed leaves no
// service holding its port and its output pipe.
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {

constexpr int endTimeoutMs = 10000;

// True when `pid` is gone or a zombie (ended, waiting for a reaper that may never come).
bool hasEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) S ...": the state follows the last ')'.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace

class TestDevServiceLifetime : public QObject
{
    Q_OBJECT

private slots:
    void endsWithKilledParent();
    void refusesToStartWithoutItsParent();
};

void TestDevServiceLifetime::endsWithKilledParent()
{
    QProcess parent;
    parent.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    parent.start(QStringLiteral(ORVIO_DEVSERVICE_PARENT));
    QVERIFY(parent.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(parent.canReadLine() || parent.state() == QProcess::NotRunning, endTimeoutMs);
    const qint64 service = parent.readLine().trimmed().toLongLong();
    QVERIFY2(service > 0, "the parent did not start the service");
    QVERIFY(!hasEnded(service));
    // When the check fails, the service that outlived its parent is ended here,
    // or it would hold this test's output pipe.
    const auto leaveNothing = qScopeGuard([service] {
        if (!hasEnded(service))
            ::kill(static_cast<pid_t>(service), SIGKILL);
    });

    parent.kill(); // SIGKILL: no handler, no destructor runs
    QVERIFY(parent.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(hasEnded(service), endTimeoutMs);
}

void TestDevServiceLifetime::refusesToStartWithoutItsParent()
{
    // Pid 1 is never the parent of a process this test starts: the service
    // that finds its parent already gone does not start.
    QProcess service;
    service.start(QStringLiteral(ORVIO_DEVSERVICE_EXECUTABLE),
                  {QStringLiteral("--port=0"), QStringLiteral("--parent-pid=1")});
    QVERIFY(service.waitForFinished(endTimeoutMs));
    QCOMPARE(service.exitStatus(), QProcess::NormalExit);
    QCOMPARE(service.exitCode(), 1);
    QVERIFY(service.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(TestDevServiceLifetime)
#include "tst_devservice_lifetime.moc"
