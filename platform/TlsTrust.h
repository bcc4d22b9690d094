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
    // client (WJHTTPClient, through WJTrustStore) and of the player. Returns
    // false, changing nothing, when the file cannot be read or holds no
    // certificate. Safe from any thread.
    static bool addCaCertificatesFromFile(const QString &path);

    // Adds the certificates added so far to Qt's default SSL configuration,
    // for the few Qt sockets that verify a server (WJBlockingDownload's).
    // Called by them before they connect rather than at launch: loading Qt's
    // TLS backend takes milliseconds the start-up does not need to spend.
    // Safe from any thread; does nothing when nothing was added since.
    static void applyToQtDefaultConfiguration();

    // The PEM text of every certificate added so far (empty when none).
    static QByteArray extraCaCertificatesPem();
    // A number that changes whenever the extra certificates change, so that
    // what was made of them can tell it is out of date.
    static int version();
};

} // namespace orvio
