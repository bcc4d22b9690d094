#pragma once

#include "service/MYRAPIAccessor.h"
#include "service/MYRSessionHooks.h"
#include "tests/support/ClientTestBed.h"
#include "toolkit/WJAPICall.h"

#include <QDateTime>

#include <memory>

// What the service-client tests share: the client's test bed with the
// stand-in running and its endpoint list loaded, and a viewer signed in
// through the session hooks alone when a test asks.
class ServiceTestBed : public ClientTestBed
{
public:
    ServiceTestBed() { now = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC); }

    // Call in init(): false (with a warning) when a piece did not come up.
    bool setUp()
    {
        ClientTestBed::setUp();
        return startServiceWithEndpointList();
    }

    static void signIn(const QString &token = QStringLiteral("token-42"))
    {
        MYRSessionHooks::setHooks([]() { return true; }, [token]() { return token; });
    }
};

// What a pipeline completion received, and how often it came.
struct CallOutcome
{
    int completions = 0;
    std::shared_ptr<WJAPICall> call;

    // A completion that records into `outcome` (kept alive by the completion).
    static MYRAPICallCompletion recorder(const std::shared_ptr<CallOutcome> &outcome)
    {
        return [outcome](const std::shared_ptr<WJAPICall> &finished) {
            ++outcome->completions;
            outcome->call = finished;
        };
    }
};
