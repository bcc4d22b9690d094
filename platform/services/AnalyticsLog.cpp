/*
 * Writes analytics events to analytics.log in a folder fixed at construction, one compact JSON
 * line per event, each stamped with the Clock's time and the service name. append() builds the
 * line before taking the mutex, then creates the folder if needed, opens the file for appending
 * and writes. standard() hands out one shared instance for the default folder.
 */
#include "AnalyticsLog.h"

#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QStandardPaths>

namespace orvio {

AnalyticsLog::AnalyticsLog(const QString &folder) : m_folder(folder.isEmpty() ? defaultFolder() : folder) {}

QString AnalyticsLog::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

std::shared_ptr<AnalyticsLog> AnalyticsLog::standard()
{
    // A function-local static is built once, on the first call, and every caller gets the same
    // shared log.
    static const std::shared_ptr<AnalyticsLog> log = std::make_shared<AnalyticsLog>();
    return log;
}

QString AnalyticsLog::filePath() const
{
    return m_folder + QLatin1Char('/') + QLatin1String(kAnalyticsLogFileName);
}

bool AnalyticsLog::append(const QString &service, QJsonObject fields)
{
    // These are inserted after the client's fields, so a client field named "time" or "service" is
    // overwritten.
    fields.insert(QStringLiteral("time"), Clock::now().toString(Qt::ISODateWithMs));
    fields.insert(QStringLiteral("service"), service);
    const QByteArray line = QJsonDocument(fields).toJson(QJsonDocument::Compact) + '\n';

    // The mutex covers the folder check, the open and the write, so concurrent appends on this
    // object write their lines one after another.
    QMutexLocker locker(&m_mutex);
    QDir folder(m_folder);
    // Permissions are set only when this call created the folder; an existing folder keeps its
    // own.
    if (!folder.exists() && folder.mkpath(QStringLiteral("."))) {
        QFile::setPermissions(m_folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QFile file(filePath());
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text) &&
                         file.write(line) == line.size();
    // m_reportedFailure is never cleared, so only this object's first failure is warned about;
    // later failures still return false.
    if (!written && !m_reportedFailure) {
        m_reportedFailure = true;
        qWarning("AnalyticsLog: cannot write %s (%s)", qPrintable(filePath()),
                 qPrintable(file.errorString()));
    }
    return written;
}

} // namespace orvio
