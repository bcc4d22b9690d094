#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace orvio {

// One call received by a recording client.
struct ServiceCall
{
    QString client;    // "webAnalytics", "productAnalytics", "adConversion", "crashReporter",
                       // "deepLink", "push", "socialHook", "systemSearch", "badge"
    QString operation; // the member function's name
    QVariantList arguments;
};

// The calls of the recording clients in the order they were made; one log may
// be shared by several clients to check the order across them.
class ServiceCallLog
{
public:
    void record(const QString &client, const QString &operation, const QVariantList &arguments = {});

    QList<ServiceCall> calls() const { return m_calls; }
    // The calls as "client.operation" texts, in order.
    QStringList names() const;
    // The calls of one client, in order.
    QList<ServiceCall> callsOf(const QString &client) const;
    void clear() { m_calls.clear(); }

private:
    QList<ServiceCall> m_calls;
};

} // namespace orvio
