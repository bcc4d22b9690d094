// Feeds arbitrary bytes to the two readers of links from outside: as the
// message a second launch sends to the running instance (one encoded URL a
// line), and line by line as links given on the command line. Each link read
// goes through the app's link parser. Besides crashes, memory faults and
// undefined behaviour:
// - the ids a parsed link carries ("nid", "uid") are all ASCII digits, and the
//   clicked-link flag is set;
// - what the running instance reads, sent again, gives the same links with
//   the same parameters (but for texts with a noncharacter, see below);
// - a link a second launch takes from its command line reaches the running
//   instance, which reads the same parameters from it as the launch would
//   (the hand-over loses none and changes none the app acts on).

#include "platform/services/DeepLinkUrl.h"
#include "platform/services/DeepLinkClient.h"
#include "platform/services/SingleInstanceChannel.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using orvio::DeepLinkUrl;
using orvio::SingleInstanceChannel;

namespace {

void fail(const char *what, const QUrl &url)
{
    std::fprintf(stderr, "%s: %s\n", what, url.toEncoded().constData());
    std::abort();
}

void parse(const QUrl &url)
{
    const std::optional<QVariantMap> params = DeepLinkUrl::parameters(url);
    if (!params)
        return;
    if (!DeepLinkUrl::isDeepLink(url))
        fail("parameters of a link that is not the app's", url);
    for (const char *key : {"nid", "uid"}) {
        const QVariant id = params->value(QString::fromLatin1(key));
        static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
        if (id.isValid() && !digits.match(id.toString()).hasMatch())
            fail("an id that is not all digits", url);
    }
    if (params->value(QString::fromLatin1(orvio::kDeepLinkClickedLinkKey)) != QVariant(true))
        fail("a parsed link without the clicked-link flag", url);
}

// Whether the link's text holds a noncharacter (U+FFFE, U+FFFF, U+FDD0...).
// Qt reads one written as is as itself but one written percent-encoded as
// replacement characters, so the parameter texts holding one may differ
// after the hand-over; nothing the app acts on does (ids are digits).
bool hasNoncharacter(const QUrl &url)
{
    const QList<uint> codePoints = url.toString(QUrl::FullyDecoded).toUcs4();
    return std::any_of(codePoints.begin(), codePoints.end(), [](uint c) { return QChar::isNonCharacter(c); });
}

bool readAlike(const QUrl &sent, const QUrl &read)
{
    return hasNoncharacter(sent) || DeepLinkUrl::parameters(read) == DeepLinkUrl::parameters(sent);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // As the message of a second launch.
    const QList<QUrl> received = SingleInstanceChannel::readMessage(bytes);
    const QList<QUrl> again = SingleInstanceChannel::readMessage(SingleInstanceChannel::encodeMessage(received));
    if (again.size() != received.size())
        fail("a message read and sent again loses links", received.value(0));
    for (qsizetype i = 0; i < received.size(); ++i) {
        parse(received[i]);
        if (!readAlike(received[i], again[i]))
            fail("a link read and sent again reads otherwise", received[i]);
    }

    // Line by line, as links on the command line of a second launch (read as
    // the launch reads them, by the one length rule for links).
    for (const QByteArray &line : bytes.split('\n')) {
        const std::optional<QUrl> link = DeepLinkUrl::fromText(QString::fromUtf8(line));
        if (!link)
            continue;
        const QUrl url = *link;
        parse(url);
        if (!url.isValid() || url.isEmpty())
            continue;
        const QList<QUrl> handedOver = SingleInstanceChannel::readMessage(SingleInstanceChannel::encodeMessage({url}));
        if (handedOver.size() != 1)
            fail("a command-line link that the hand-over loses", url);
        if (!readAlike(url, handedOver.first()))
            fail("a command-line link that the running instance reads otherwise", url);
    }
    return 0;
}
