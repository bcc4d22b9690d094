#pragma once

#include "RecordingNavigator.h"

#include "tests/support/ClientTestBed.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>

#include <memory>

// What the screens' tests against the stand-in share: the client's test bed
// with a fresh stand-in and the endpoint list loaded, and on top a recording
// navigator, animations of length 0 and a shown 1024 x 768 window to put
// screens in.
class ScreensTestBed : public ClientTestBed
{
public:
    ScreensTestBed() = default;
    ~ScreensTestBed();

    // Call in init(): false (with a warning) when the service or the endpoint list did not come up.
    bool setUp();
    // Call in cleanup().
    void tearDown();

    RecordingNavigator navigator;
    std::unique_ptr<QWidget> window;

    // Answers GET `path` with `body` (status 200) for the next `times` requests (-1: all).
    bool serve(const QString &path, const QByteArray &body, int times = -1);
    bool fail(const QString &path, int status = 500);
    // The targets ("/api/videos/featured?p=0&pp=30") of the GETs sent to `path`, in order.
    QStringList targetsOf(const QString &path);
    // The device profile of a phone held sideways (568 x 320 points), or the
    // desktop's (the tablet layouts, 1024 x 768); tearDown() puts the default back.
    static void useProfile(bool phone);
    // The signed-in viewer's playlist becomes exactly `nids` (newest first). One
    // request after another, so the service keeps the order they were sent in.
    static bool setPlaylist(const QStringList &nids);
};
