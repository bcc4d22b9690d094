// The `orvio` executable ends cleanly, with status 0 and no Qt warning on its
// stderr, when its window is closed (the window manager's close request) and
// when it gets SIGTERM, once it has started against the stand-in.
#include "tests/support/DevService.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstring>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// What a window manager sends when the viewer closes a window: a
// WM_PROTOCOLS client message naming WM_DELETE_WINDOW.
bool requestWindowClose(xcb_window_t window)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = internAtom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = internAtom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // A round trip before the disconnect: the X server drops what it has not
    // yet read of a connection that closes, so a sender that hangs up right
    // after flushing loses its close message now and then (more often under
    // load). The server answers requests in order: once the reply is here,
    // the close message has been delivered.
    xcb_get_input_focus_reply_t *reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool delivered = reply != nullptr;
    std::free(reply);
    xcb_disconnect(connection);
    return delivered;
}

// The shown top-level window of process `pid`, found by its _NET_WM_PID.
xcb_window_t shownWindowOf(qint64 pid)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)});
    if (!search.waitForFinished(5000))
        return 0;
    const QList<QByteArray> ids = search.readAllStandardOutput().split('\n');
    return ids.isEmpty() ? 0 : static_cast<xcb_window_t>(ids.first().trimmed().toULongLong());
}

} // namespace

class TestExit : public QObject
{
    Q_OBJECT

    DevService m_service;
    QTemporaryDir m_scratch;
    QProcess m_app;

    // Starts `orvio` signed out with throw-away settings, caches and runtime
    // folder; true once its window is shown and it has read the endpoint list.
    bool startApp()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_scratch.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_scratch.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_scratch.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type}: %{message}"));
        QDir().mkpath(m_scratch.filePath(QStringLiteral("run")));
        QFile::setPermissions(m_scratch.filePath(QStringLiteral("run")), QFileDevice::ReadOwner
                                                                             | QFileDevice::WriteOwner
                                                                             | QFileDevice::ExeOwner);
        m_app.setProcessEnvironment(environment);
        m_app.start(QStringLiteral(ORVIO_APP_EXECUTABLE),
                    {QStringLiteral("--endpoints-url"), m_service.endpointsUrl().toString(),
                     QStringLiteral("--ca-file"), DevService::caFile()});
        if (!m_app.waitForStarted(5000))
            return false;
        return QTest::qWaitFor([&] {
            return !m_service.requestsTo(QStringLiteral("/prod.json")).isEmpty() && shownWindowOf(m_app.processId()) != 0;
        }, 20000);
    }

    // The app ended by itself with status 0 and printed no Qt warning.
    void checkCleanEnd()
    {
        const bool finished = m_app.state() == QProcess::NotRunning || m_app.waitForFinished(15000);
        if (!finished)
            qInfo().noquote() << "the application's messages:\n" + QString::fromUtf8(m_app.readAllStandardError());
        QVERIFY(finished);
        const QByteArray errors = m_app.readAllStandardError();
        QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_app.exitCode(), 0);
        QStringList warnings;
        for (const QByteArray &line : errors.split('\n')) {
            if (line.startsWith("warning:") || line.startsWith("critical:") || line.startsWith("fatal:"))
                warnings.append(QString::fromUtf8(line));
        }
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

private slots:
    void init()
    {
        QVERIFY(m_scratch.isValid());
        QVERIFY(m_service.start());
    }

    void cleanup()
    {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.kill();
            m_app.waitForFinished(5000);
        }
        m_service.stop();
    }

    void windowCloseEndsWithZero()
    {
        QVERIFY(startApp());
        const xcb_window_t window = shownWindowOf(m_app.processId());
        QVERIFY(window != 0);
        QVERIFY(requestWindowClose(window));
        checkCleanEnd();
    }

    void sigtermEndsWithZero()
    {
        QVERIFY(startApp());
        m_app.terminate(); // SIGTERM
        checkCleanEnd();
    }
};

QTEST_GUILESS_MAIN(TestExit)
#include "tst_e2e_exit.moc"
