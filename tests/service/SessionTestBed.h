#pragma once

#include "platform/services/testing/RecordingServices.h"
#include "tests/support/DevService.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace orvio {
class FileSecretStore;
}

// What the session's and the viewer-data tests share: a fresh stand-in service
// with the endpoint list loaded, and every store the session touches moved
// into a temporary folder (user defaults, secret store, caches folder), the
// clock and the random source injected, the main queue on virtual time, the
// outside-service clients recording and the shell hooks recording.
class SessionTestBed
{
public:
    struct Alert
    {
        QString message;
        QString title;
    };

    SessionTestBed();
    ~SessionTestBed();

    // Call in init(): false (with a warning) when the service or the endpoint list did not come up.
    bool setUp();
    // Call in cleanup().
    void tearDown();

    DevService service;
    orvio::RecordingServices services;
    std::shared_ptr<orvio::FileSecretStore> secrets;

    // The injected clock and random draw.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    quint32 randomDraw = 0;

    // What the session asked of the shell.
    QList<Alert> alerts;
    int serverTimeRequests = 0;
    int homeReturns = 0;
    double serverTimeDelta = 0;

    QString settingsFile() const;
    QString cachesFolder() const;
    QString secretsFolder() const;

    // Waits (serving the event loop) until `condition` holds; false after `timeoutMs`.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000);
    // The stand-in's test control: every token issued so far expires.
    bool expireAllTokens();
    // The requests the client sent to one path of the stand-in.
    QList<DevServiceRequest> requestsTo(const QString &path) { return service.requestsTo(path); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
