#pragma once

#include <QByteArray>
#include <QString>

namespace orvio {

// Extra certificate authorities the client trusts besides the system ones.
// Tests and the demo point the client at the stand-in service by trusting its
// throw-away CA here; TLS verification itself is never switched off.
class TlsTrust
{
public:
    // Adds the PEM certificates of `path` to the trust of the app's HTTP
    // client (WJHTTPClient) and to Qt's default SSL configuration (for the
    // few Qt sockets that remain). Returns false, changing nothing, when the
    // file cannot be read or holds no certificate. Safe from any thread.
    static bool addCaCertificatesFromFile(const QString &path);

    // The PEM text of every certificate added so far (empty when none).
    static QByteArray extraCaCertificatesPem();
    // A number that changes whenever the extra certificates change, so that
    // what was made of them can tell it is out of date.
    static int version();
};

} // namespace orvio
