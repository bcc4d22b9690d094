// Feeds any bytes, in chunks whose sizes come from the input, to the frame
// reader of the Cast channel: it must stay in bounds, refuse oversize
// lengths, and never read on once it has failed.
#include "platform/cast/CastFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t chunk = size_t(data[0] % 16) + 1;
    CastFraming::Reader reader;
    for (size_t at = 1; at < size; at += chunk) {
        const size_t n = std::min(chunk, size - at);
        const bool failedBefore = reader.failed();
        const auto frames = reader.feed(QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(n)));
        if (failedBefore && !frames.empty())
            abort();
        for (const CastFrame &frame : frames) {
            // What was read must encode back to a frame that reads the same.
            CastFraming::Reader again;
            const auto back = again.feed(CastFraming::encode(frame));
            if (back.size() != 1 || back[0].payload != frame.payload || back[0].nameSpace != frame.nameSpace)
                abort();
        }
    }
    return 0;
}
