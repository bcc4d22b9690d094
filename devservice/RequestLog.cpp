#include "devservice/RequestLog.h"

#include <QJsonDocument>

namespace orvio::devservice {

RequestLog::~RequestLog()
{
    if (file_)
        std::fclose(file_);
}

bool RequestLog::mirrorToFile(const std::string &path)
{
    std::FILE *file = std::fopen(path.c_str(), "a");
    if (!file)
        return false;
    std::lock_guard lock(mutex_);
    if (file_)
        std::fclose(file_);
    file_ = file;
    return true;
}

void RequestLog::append(RecordedRequest request)
{
    std::lock_guard lock(mutex_);
    request.sequence = ++lastSequence_;
    if (file_) {
        const QByteArray line = QJsonDocument(devservice::toJson(request)).toJson(QJsonDocument::Compact);
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }
    entries_.push_back(std::move(request));
}

QJsonArray RequestLog::toJson() const
{
    std::lock_guard lock(mutex_);
    QJsonArray array;
    for (const RecordedRequest &entry : entries_)
        array.append(devservice::toJson(entry));
    return array;
}

void RequestLog::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace orvio::devservice
