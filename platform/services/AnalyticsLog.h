#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QString>

#include <memory>

namespace orvio {

// The local analytics log of the desktop clients: what the analytics services
// would be told (screen views, events, the launch conversion...), one JSON
// object per line, readable by the user. Each line holds the fields given by
// the client plus "time" (ISO 8601, UTC, from the Clock) and "service".
//
// Keys and ids of the services are never written here: the clients pass only
// the contents of their events.
class AnalyticsLog
{
public:
    // Logs into `folder`; an empty folder means defaultFolder().
    explicit AnalyticsLog(const QString &folder = QString());

    // The application's data folder (QStandardPaths::AppDataLocation).
    static QString defaultFolder();
    // A log in the default folder, shared by the desktop clients.
    static std::shared_ptr<AnalyticsLog> standard();

    // <folder>/analytics.log
    QString filePath() const;

    // Appends one line. The folder is created (owner only) when missing.
    // False when the line could not be written (reported once in the log).
    bool append(const QString &service, QJsonObject fields);

private:
    QString m_folder;
    QMutex m_mutex;
    bool m_reportedFailure = false;
};

inline constexpr const char *kAnalyticsLogFileName = "analytics.log";

} // namespace orvio
