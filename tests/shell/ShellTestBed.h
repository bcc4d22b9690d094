#pragma once

#include "platform/services/testing/FakeReachabilitySource.h"
#include "service/MYRUserAccessor.h"
#include "tests/support/ClientTestBed.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

class MYRErrorView;
class MYRNotificationView;
class QWidget;

// What the shell's tests share: the client's test bed with the main queue on
// virtual time, and on top animations of length 0, a fake network state, the
// system's URL opener and notification registrar recording, and a fresh
// controller with its hooks installed. The stand-in starts only when a test
// calls startService(). tearDown() drops the controller and the session, as a
// quit of the application would.
class ShellTestBed : public ClientTestBed
{
public:
    ShellTestBed();
    ~ShellTestBed();

    // Call in init().
    void setUp();
    // Call in cleanup().
    void tearDown();

    // Signs `username` in through the session against the stand-in, then
    // forgets the session in memory: what is stored stays, as after a quit.
    bool signInAndQuit(const QString &username, const QString &password);
    // Creates an account (no subscriptions) on the stand-in, signed in and stored, then quits.
    bool signUpAndQuit(const QString &username);

    // The popups in a host, front-most last.
    static QList<MYRErrorView *> errorViewsIn(const QWidget *host);
    static QList<MYRNotificationView *> notificationViewsIn(const QWidget *host);

    std::shared_ptr<orvio::FakeReachabilitySource> network;
    QList<QUrl> openedUrls;
    int notificationRegistrations = 0;

private:
    // Runs one sign-in operation of the session and waits for it; then the session is forgotten.
    bool signedInAndQuit(const std::function<void(MYRUserAccessorSuccessCompletion)> &signIn);
};
