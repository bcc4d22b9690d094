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

// What every test of the client against the stand-in service shares. setUp()
// moves each store the client touches into a temporary folder (user defaults,
// the secret store, the caches folder), injects the clock and the random
// source, installs recording outside-service clients, drops the session and
// points the service client at a loopback port that refuses, so that no test
// reaches beyond this machine before startService(). tearDown() puts all of
// it back. An area's bed derives from this one and adds what is its own.
class ClientTestBed
{
public:
    // Whether the main queue's delayed calls wait for MainQueue::advanceTime().
    enum class MainQueueTime { Real, Virtual };

    explicit ClientTestBed(MainQueueTime mainQueueTime = MainQueueTime::Real);
    ~ClientTestBed();
    ClientTestBed(const ClientTestBed &) = delete;
    ClientTestBed &operator=(const ClientTestBed &) = delete;

    // Call in init().
    void setUp();
    // Call in cleanup(); does nothing when not set up.
    void tearDown();
    bool isSetUp() const { return m_dir != nullptr; }

    // Starts the stand-in and points the service client at its endpoint list
    // (not loaded yet). False, with a warning, when it did not come up.
    bool startService();
    // startService(), then the endpoint list loaded and the stand-in's log
    // cleared. False, with a warning, when a step failed.
    bool startServiceWithEndpointList();
    // Loads the endpoint list now and waits for its one answer.
    static bool loadEndpointList();
    // The service client as before any endpoint list: no roots, POSTs refused.
    static void forgetEndpointList();

    // "https://127.0.0.1:PORT/api/"
    QString contentRoot() const;
    // The requests the client sent to one path of the stand-in.
    QList<DevServiceRequest> requestsTo(const QString &path) { return service.requestsTo(path); }

    QString settingsFile() const;
    QString cachesFolder() const;
    QString secretsFolder() const;

    // Waits (serving the event loop) until `condition` holds; false after `timeoutMs`.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000);
    // Signs the stand-in's demo account in through the session and waits for
    // the answer; true when it succeeded.
    static bool signInDemoViewer();

    DevService service;
    orvio::RecordingServices services;
    std::shared_ptr<orvio::FileSecretStore> secrets;

    // The injected clock and random draw.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    quint32 randomDraw = 0;

private:
    MainQueueTime m_mainQueueTime;
    std::unique_ptr<QTemporaryDir> m_dir;
};
