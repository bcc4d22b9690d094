/*
 * Keeps every recorded request in memory under one mutex. After mirrorToFile succeeds, it also
 * writes each one as a compact JSON line to a file. append numbers, writes and stores an entry in
 * one locked step, so across handler threads the file order matches the sequence numbers.
 */
#include "devservice/RequestLog.h"

#include <QJsonDocument>

#include <fcntl.h>
#include <unistd.h>

namespace orvio::devservice {

RequestLog::~RequestLog()
{
    if (file_)
        std::fclose(file_);
}

// The file is opened before the lock is taken, and a new mirror closes any earlier one. Mode 0600
// applies only when the file is created.
bool RequestLog::mirrorToFile(const std::string &path)
{
    // Requests carry the viewer's sign-in token (Cookie, form fields): the
    // file is made readable by its owner alone.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    std::FILE *file = ::fdopen(descriptor, "a");
    // The descriptor is closed here so it does not leak when fdopen fails.
    if (!file) {
        ::close(descriptor);
        return false;
    }
    std::lock_guard lock(mutex_);
    if (file_)
        std::fclose(file_);
    file_ = file;
    return true;
}

std::uint64_t RequestLog::append(RecordedRequest request)
{
    std::lock_guard lock(mutex_);
    // The pre-increment makes the first number 1.
    request.sequence = ++lastSequence_;
    if (file_) {
        const QByteArray line = QJsonDocument(devservice::toJson(request)).toJson(QJsonDocument::Compact);
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }
    entries_.push_back(std::move(request));
    return lastSequence_;
}

void RequestLog::markUnrouted(std::uint64_t sequence)
{
    std::lock_guard lock(mutex_);
    // The search runs from the newest entry. A cleared or unknown sequence is ignored.
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if (entry->sequence == sequence) {
            entry->routed = false;
            return;
        }
    }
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
    // The counter and the mirror file are left as they are.
    entries_.clear();
}

} // namespace orvio::devservice
