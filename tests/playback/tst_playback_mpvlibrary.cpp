// The player library (libmpv) is opened on first need, not with the process:
// nothing of it is mapped before, a caller waiting for it off the GUI thread
// is called back on the GUI thread (never when its context has gone), and the
// functions the app calls reach the real library once it is open.

#include "playback/MYRMpvLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QThread>

#include <mpv/client.h>

#include <memory>

namespace {

// Whether libmpv is mapped into this process.
bool libmpvMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/libmpv.so");
}

} // namespace

class TestMpvLibrary : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the one load of the process happens here.
    void openedOnFirstNeedAndCalledBackOnTheGuiThread()
    {
        QVERIFY2(!libmpvMapped(), "libmpv was loaded with the process");
        QVERIFY(!MYRMpvLibrary::isLoaded());

        auto gone = std::make_unique<QObject>();
        bool goneCalled = false;
        MYRMpvLibrary::whenLoaded(gone.get(), [&] { goneCalled = true; });
        gone.reset(); // before the load can have ended: its callback must not run

        QObject context;
        QThread *calledOn = nullptr;
        MYRMpvLibrary::whenLoaded(&context, [&] { calledOn = QThread::currentThread(); });
        QVERIFY(!calledOn); // never from inside whenLoaded while the load runs
        QTRY_VERIFY_WITH_TIMEOUT(calledOn, 30000);
        QCOMPARE(calledOn, QCoreApplication::instance()->thread());
        QVERIFY(MYRMpvLibrary::isLoaded());
        QVERIFY(libmpvMapped());
        QVERIFY(MYRMpvLibrary::loadError().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(!goneCalled);

        // Loaded: a later caller is called at once.
        bool called = false;
        MYRMpvLibrary::whenLoaded(&context, [&] { called = true; });
        QVERIFY(called);
    }

    // The forwarded functions reach the library the headers describe.
    void functionsReachTheLibrary()
    {
        QVERIFY(MYRMpvLibrary::load());
        QCOMPARE(mpv_client_api_version() >> 16, MPV_CLIENT_API_VERSION >> 16);
        QCOMPARE(QString::fromUtf8(mpv_error_string(MPV_ERROR_PROPERTY_NOT_FOUND)),
                 QStringLiteral("property not found"));
        mpv_handle *core = mpv_create();
        QVERIFY(core);
        QCOMPARE(mpv_set_option_string(core, "vo", "null"), 0);
        QCOMPARE(mpv_set_option_string(core, "ao", "null"), 0);
        QCOMPARE(mpv_initialize(core), 0);
        QCOMPARE(mpv_set_property_string(core, "pause", "yes"), 0);
        int paused = 0;
        QCOMPARE(mpv_get_property(core, "pause", MPV_FORMAT_FLAG, &paused), 0);
        QCOMPARE(paused, 1);
        mpv_terminate_destroy(core);
    }
};

QTEST_GUILESS_MAIN(TestMpvLibrary)
#include "tst_playback_mpvlibrary.moc"
