// SIGTERM and SIGINT become a normal quit of the application's event loop.
#include "app/QuitSignals.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <csignal>

using orvio::QuitSignals;

class TestQuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalQuitsTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    // The signal is read on the main thread and the loop quits with status
    // 0, its quit steps (aboutToQuit) once, the process still alive.
    void signalQuitsTheEventLoop()
    {
        QFETCH(int, signalNumber);
        QuitSignals quitSignals;
        QVERIFY(quitSignals.install());
        int aboutToQuit = 0;
        const QMetaObject::Connection counted =
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                    [&aboutToQuit] { ++aboutToQuit; });
        QTimer::singleShot(0, this, [signalNumber] { std::raise(signalNumber); });
        // A loop that never sees the signal ends with 1 after a while.
        QTimer::singleShot(10000, this, [] { QCoreApplication::exit(1); });
        const int status = QCoreApplication::exec();
        disconnect(counted);
        QCOMPARE(status, 0);
        QCOMPARE(aboutToQuit, 1);
        QVERIFY(quitSignals.received());
        QCOMPARE(quitSignals.lastSignal(), signalNumber);
    }

    // A signal read before the application's loop runs (in a local loop,
    // where quit() does nothing) still ends that loop once it starts.
    void signalReadBeforeTheLoopRuns()
    {
        QuitSignals quitSignals;
        QVERIFY(quitSignals.install());
        std::raise(SIGTERM);
        QTRY_VERIFY(quitSignals.received()); // read in QTest's local loop
        QuitSignals::requestQuit();
        QTimer::singleShot(10000, this, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    // Once gone, the previous handling is back and a second handler can be installed.
    void previousHandlingComesBack()
    {
        int heard = 0;
        struct sigaction before;
        QCOMPARE(::sigaction(SIGTERM, nullptr, &before), 0);
        {
            QuitSignals first;
            QVERIFY(first.install());
            QuitSignals second;
            QTest::ignoreMessage(QtWarningMsg, "QuitSignals: another instance handles the quit signals");
            QVERIFY(!second.install());
        }
        struct sigaction current;
        QCOMPARE(::sigaction(SIGTERM, nullptr, &current), 0);
        QVERIFY(current.sa_handler == before.sa_handler);
        QuitSignals again;
        QVERIFY(again.install());
        connect(&again, &QuitSignals::quitSignalReceived, this, [&heard](int) { ++heard; });
        std::raise(SIGINT);
        QTRY_COMPARE(heard, 1);
        QCoreApplication::removePostedEvents(QCoreApplication::instance()); // the quit nobody runs
    }
};

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
