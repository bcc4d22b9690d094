#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QString>

#include <optional>
#include <vector>

// The two halves of DNS service discovery over multicast DNS that the Cast
// scanner needs: the question it asks, and reading the answers it gets.
namespace Mdns {

// The service receivers announce.
inline const QString kCastService = QStringLiteral("_googlecast._tcp.local");

// A PTR question for `service`, with the query identifier `id`. With
// `unicastResponse` the question asks for an answer sent straight back to the
// asking socket.
QByteArray buildQuery(const QString &service, bool unicastResponse, quint16 id = 0);

// The query identifier of `packet` when it is a response to the PTR question
// for `service`: a response whose question section is that one question, or
// empty. Nothing for a query, a response to another question, or a header cut
// short. A responder answering a one-shot query (asked from a port other than
// 5353) repeats the query's identifier and question (RFC 6762, 6.7), so the
// identifier tells which of our questions a response answers.
std::optional<quint16> responseId(const QByteArray &packet, const QString &service);

// Whether a response came from the local link (RFC 6762, 11): sent to the
// mDNS group (224.0.0.251 or ff02::fb), or from an address inside the subnet
// of one of `links` (the addresses of our interfaces with their prefixes). A
// response from a routed, foreign source is not ours to believe.
bool isFromLocalLink(const QHostAddress &source, const QHostAddress &destination,
                     const QList<QNetworkAddressEntry> &links);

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
