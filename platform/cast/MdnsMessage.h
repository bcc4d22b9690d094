#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <vector>

// The two halves of DNS service discovery over multicast DNS that the Cast
// scanner needs: the question it asks, and reading the answers it gets.
namespace Mdns {

// The service receivers announce.
inline const QString kCastService = QStringLiteral("_googlecast._tcp.local");

// A PTR question for `service`. With `unicastResponse` the question asks for
// an answer sent straight back to the asking socket.
QByteArray buildQuery(const QString &service, bool unicastResponse);

// One instance of the service, put together from the records of one reply.
// Fields a reply did not carry stay empty (port 0, null address).
struct ServiceInstance
{
    QString instanceName;  // "Living-Room-1234._googlecast._tcp.local"
    QString deviceId;      // TXT "id"
    QString friendlyName;  // TXT "fn"
    QString host;          // SRV target
    quint16 port = 0;      // SRV port
    QHostAddress address;  // A record of the SRV target (IPv4)
    quint32 ttl = 0;       // of the PTR record; 0 = the instance says goodbye
};

struct Reply
{
    bool valid = false;  // false: malformed (truncated, bad names, pointer loops)
    std::vector<ServiceInstance> instances;
};

// Reads a DNS message and returns the instances of `service` it answers.
// Malformed input of any kind gives `valid` false and no instances; name
// compression may only point backwards, so a pointer loop is refused at once.
Reply parseReply(const QByteArray &packet, const QString &service);

} // namespace Mdns
