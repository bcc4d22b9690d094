// Feeds any bytes to the multicast-DNS reply parser of the Cast scanner: it
// must end (no pointer loop), stay in bounds, and give consistent results.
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
    return 0;
}
