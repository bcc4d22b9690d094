/*
 * Turns SIGTERM and SIGINT into a Qt quit through a socket pair. The handler writes the signal
 * number as one byte into one end. A QSocketNotifier on the other end calls readSignals, which
 * records the signal, emits quitSignalReceived and queues quit(). The sockets and the saved
 * previous actions are file-level globals, since the handler can reach nothing else. That is also
 * why install refuses while another instance holds them. uninstall, run by the destructor,
 * restores the previous actions before closing the sockets.
 */
#include "app/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtDebug>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvio {

namespace {

// Index i here pairs with g_previous[i], which keeps that signal's earlier action for restoring.
constexpr int kQuitSignals[] = {SIGTERM, SIGINT};

// [0]: written by the handler; [1]: read on the main thread.
int g_socketPair[2] = {-1, -1};
struct sigaction g_previous[2];

extern "C" void writeQuitSignal(int signalNumber)
{
    // Only async-signal-safe calls here: one byte, errno kept.
    const int savedErrno = errno;
    // Both handled signals are nonzero and fit in one byte. If the full socket refuses the byte,
    // bytes already queued still wake the reader.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_socketPair[0], &byte, 1);
    errno = savedErrno;
}

void closeSocketPair()
{
    // Resetting to -1 is what install's check on g_socketPair[0] reads as no instance holding the
    // handler.
    for (int &fd : g_socketPair) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent) {}

QuitSignals::~QuitSignals()
{
    uninstall();
}

bool QuitSignals::install()
{
    if (m_installed)
        return true;
    // m_installed covers this object; the global covers any other instance that installed first.
    if (g_socketPair[0] >= 0) {
        qWarning("QuitSignals: another instance handles the quit signals");
        return false;
    }
    // Non-blocking, so that a flood of signals never blocks the handler.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_socketPair) != 0) {
        qWarning("QuitSignals: no socket pair (%s)", std::strerror(errno));
        g_socketPair[0] = g_socketPair[1] = -1;
        return false;
    }
    m_notifier = new QSocketNotifier(g_socketPair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignals);

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = writeQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // If the second signal cannot be handled, the first one's action is put back and the notifier
    // and sockets are removed, leaving the process as before install.
    for (int i = 0; i < 2; ++i) {
        if (::sigaction(kQuitSignals[i], &action, &g_previous[i]) != 0) {
            qWarning("QuitSignals: cannot handle signal %d (%s)", kQuitSignals[i], std::strerror(errno));
            for (int j = 0; j < i; ++j)
                ::sigaction(kQuitSignals[j], &g_previous[j], nullptr);
            delete m_notifier;
            m_notifier = nullptr;
            closeSocketPair();
            return false;
        }
    }
    m_installed = true;
    return true;
}

void QuitSignals::uninstall()
{
    if (!m_installed)
        return;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kQuitSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    closeSocketPair();
    m_installed = false;
}

void QuitSignals::readSignals()
{
    unsigned char bytes[16];
    ssize_t count = 0;
    int last = 0;
    // Drains every pending byte so the notifier does not fire again for signals already seen; only
    // the last counts. For example, SIGINT then SIGTERM read in one pass gives SIGTERM. The loop
    // ends when the non-blocking read has nothing left.
    while ((count = ::read(g_socketPair[1], bytes, sizeof bytes)) > 0)
        last = bytes[count - 1];
    // Zero means no byte was read, since no handled signal has that number.
    if (last == 0)
        return;
    m_received = last;
    emit quitSignalReceived(last);
    requestQuit();
}

void QuitSignals::requestQuit()
{
    // Queued: quit() does nothing until the application's event loop runs.
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

} // namespace orvio
