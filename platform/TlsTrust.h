#pragma once

#include <QString>

namespace orvio {

// Extra certificate authorities the client trusts besides the system ones.
// Tests and the demo point the client at the stand-in service by trusting its
// throw-away CA here; TLS verification itself is never switched off.
class TlsTrust
{
public:
    // Adds the PEM certificates of `path` to the default SSL configuration used
    // by every QNetworkAccessManager created afterwards (and by those that take
    // the default per request). Returns false, changing nothing, when the file
    // cannot be read or holds no certificate.
    static bool addCaCertificatesFromFile(const QString &path);
};

} // namespace orvio
