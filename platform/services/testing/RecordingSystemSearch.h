/*
 * Test double for system search under the client name "systemSearch": publish() is its only
 * override, and it flattens the SearchEntry it is given into a single QVariantMap argument with
 * one key per field it reads.
 */
#pragma once

#include "platform/services/SystemSearch.h"
#include "platform/services/testing/RecordingClient.h"

namespace orvio {

// Records each entry as a map with the keys "title", "contentDescription",
// "thumbnailUrl", "params" and "publiclyIndexable".
class RecordingSystemSearch : public SystemSearch, public RecordingClient
{
public:
    explicit RecordingSystemSearch(std::shared_ptr<ServiceCallLog> log = nullptr)
        : RecordingClient(QStringLiteral("systemSearch"), std::move(log))
    {
    }

    void publish(const SearchEntry &entry) override
    {
        // Only these five fields of the entry are recorded, each under the key of its own name.
        record(QStringLiteral("publish"),
               {QVariantMap{{QStringLiteral("title"), entry.title},
                            {QStringLiteral("contentDescription"), entry.contentDescription},
                            {QStringLiteral("thumbnailUrl"), entry.thumbnailUrl},
                            {QStringLiteral("params"), entry.params},
                            {QStringLiteral("publiclyIndexable"), entry.publiclyIndexable}}});
    }
};

} // namespace orvio
