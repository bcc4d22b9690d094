#pragma once

#include "devservice/RecordedRequest.h"

#include <QJsonArray>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace orvio::devservice {

// Every request the service received, in order of arrival. Handler threads
// append; the control route reads and clears. Optionally mirrored to a file as
// one JSON object per line.
class RequestLog
{
public:
    RequestLog() = default;
    ~RequestLog();
    RequestLog(const RequestLog &) = delete;
    RequestLog &operator=(const RequestLog &) = delete;

    // Opens (appending) the file every entry is also written to, flushed entry by
    // entry so that nothing is lost however the process ends. False when it cannot be opened.
    bool mirrorToFile(const std::string &path);

    // Numbers the entry (1, 2, ... since start, not reset by clear()), keeps it
    // and returns its number.
    std::uint64_t append(RecordedRequest request);
    // Marks the entry `sequence` as answered by no route (in memory; the file
    // keeps entries as they arrived).
    void markUnrouted(std::uint64_t sequence);
    QJsonArray toJson() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> entries_;
    std::uint64_t lastSequence_ = 0;
    std::FILE *file_ = nullptr;
};

} // namespace orvio::devservice
