#pragma once

#include "RecordingNavigator.h"

#include "platform/services/testing/RecordingServices.h"
#include "tests/support/DevService.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

// What the screens' tests against the stand-in share: a fresh stand-in with
// the endpoint list loaded; user defaults, secrets and caches in a temporary
// folder; a fixed clock; recording outside-service clients and navigator;
// animations of length 0; and a shown 1024 x 768 window to put screens in.
class ScreensTestBed
{
public:
    ScreensTestBed();
    ~ScreensTestBed();

    // Call in init(): false (with a warning) when the service or the endpoint list did not come up.
    bool setUp();
    // Call in cleanup().
    void tearDown();

    DevService service;
    RecordingNavigator navigator;
    orvio::RecordingServices services;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    std::unique_ptr<QWidget> window;

    // "https://127.0.0.1:PORT/api/"
    QString contentRoot() const;
    // Answers GET `path` with `body` (status 200) for the next `times` requests (-1: all).
    bool serve(const QString &path, const QByteArray &body, int times = -1);
    bool fail(const QString &path, int status = 500);
    // The targets ("/api/videos/featured?p=0&pp=30") of the GETs sent to `path`, in order.
    QStringList targetsOf(const QString &path);

    // Waits (serving the event loop) until `condition` holds; false after `timeoutMs`.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
