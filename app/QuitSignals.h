#pragma once

#include <QObject>

class QSocketNotifier;

namespace orvio {

// Ends the application as a normal quit on SIGTERM and SIGINT, so that its
// quit steps (QCoreApplication::aboutToQuit, the clean-up after exec()) run
// as they do when the window closes. The signal handler only writes the
// signal's number into a socket pair; the read end's QSocketNotifier turns
// it into a queued QCoreApplication::quit() on the main thread.
//
// One instance at a time (the handler is process-wide); the destructor puts
// the previous handlers back.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // Makes the socket pair and installs the handlers. False (with a warning)
    // when that failed; the signals then keep their previous handling.
    bool install();

    // A quit signal has arrived and been read.
    bool received() const { return m_received != 0; }
    // The number of the last signal read, 0 before any.
    int lastSignal() const { return m_received; }

    // Asks the application to quit once its event loop runs. main() calls it
    // again before exec() when a signal was read earlier, in an event loop
    // that was not the application's (where quit() does nothing).
    static void requestQuit();

signals:
    void quitSignalReceived(int signalNumber);

private:
    void readSignals();
    void uninstall();

    QSocketNotifier *m_notifier = nullptr;
    int m_received = 0;
    bool m_installed = false;
};

} // namespace orvio
