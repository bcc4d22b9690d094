// Feeds any bytes to the multicast-DNS readers of the Cast scanner (the reply
// parser, and the check that a response answers our question): they must end
// (no pointer loop), stay in bounds, and give consistent results.
#include "platform/cast/MdnsMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray packet(reinterpret_cast<const char *>(data), qsizetype(size));
    const Mdns::Reply reply = Mdns::parseReply(packet, Mdns::kCastService);
    if (!reply.valid && !reply.instances.empty())
        abort();
    for (const Mdns::ServiceInstance &instance : reply.instances) {
        if (instance.instanceName.size() > 255 || instance.host.size() > 255)
            abort();
    }
    // A response's identifier is the first two bytes of the packet.
    if (const std::optional<quint16> id = Mdns::responseId(packet, Mdns::kCastService)) {
        if (packet.size() < 12 || *id != ((quint16(quint8(packet[0])) << 8) | quint8(packet[1])))
            abort();
    }
    return 0;
}
