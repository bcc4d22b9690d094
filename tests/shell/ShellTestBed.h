#pragma once

#include "platform/services/testing/FakeReachabilitySource.h"
#include "platform/services/testing/RecordingServices.h"
#include "service/MYRUserAccessor.h"
#include "tests/support/DevService.h"

#include <QDateTime>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

class MYRErrorView;
class MYRNotificationView;
class QWidget;

// What the shell's tests share: every store the controller and the session
// touch moved into a temporary folder (user defaults, secrets, caches), the
// clock fixed, the main queue on virtual time, animations of length 0, the
// outside-service clients recording, a fake network state, the system's URL
// opener and notification registrar recording, and (startService()) the
// stand-in service with the client pointed at it. tearDown() drops the
// controller and the session, as a quit of the application would.
class ShellTestBed
{
public:
    ShellTestBed();
    ~ShellTestBed();

    // Call in init().
    void setUp();
    // Call in cleanup().
    void tearDown();

    // Starts the stand-in and points the service client at its endpoint list
    // (not loaded yet). False, with a warning, when it did not come up.
    bool startService();
    // Loads the endpoint list now and waits for it (for tests that skip start-up).
    bool loadEndpointList();
    // The service client as before any endpoint list: no roots, POSTs refused.
    static void forgetEndpointList();
    // Signs `username` in through the session against the stand-in, then
    // forgets the session in memory: what is stored stays, as after a quit.
    bool signInAndQuit(const QString &username, const QString &password);
    // Creates an account (no subscriptions) on the stand-in, signed in and stored, then quits.
    bool signUpAndQuit(const QString &username);

    // The popups in a host, front-most last.
    static QList<MYRErrorView *> errorViewsIn(const QWidget *host);
    static QList<MYRNotificationView *> notificationViewsIn(const QWidget *host);

    QString settingsFile() const;
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000);

    DevService service;
    orvio::RecordingServices services;
    std::shared_ptr<orvio::FakeReachabilitySource> network;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    QList<QUrl> openedUrls;
    int notificationRegistrations = 0;

private:
    // Runs one sign-in operation of the session and waits for it; then the session is forgotten.
    bool signedInAndQuit(const std::function<void(MYRUserAccessorSuccessCompletion)> &signIn);

    std::unique_ptr<QTemporaryDir> m_dir;
};
