/*
 * Keeps every call in one list in the order record() receives them; names() and callsOf() only
 * read that list.
 */
#include "ServiceCallLog.h"

namespace orvio {

void ServiceCallLog::record(const QString &client, const QString &operation, const QVariantList &arguments)
{
    m_calls.append({client, operation, arguments});
}

QStringList ServiceCallLog::names() const
{
    QStringList result;
    // Example: client "push" with operation "setDelegate" gives "push.setDelegate".
    for (const ServiceCall &call : m_calls)
        result.append(call.client + QLatin1Char('.') + call.operation);
    return result;
}

QList<ServiceCall> ServiceCallLog::callsOf(const QString &client) const
{
    QList<ServiceCall> result;
    for (const ServiceCall &call : m_calls) {
        // The match is exact and case-sensitive; a client with no calls gives an empty list.
        if (call.client == client)
            result.append(call);
    }
    return result;
}

} // namespace orvio
