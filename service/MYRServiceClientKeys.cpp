/*
 * Reads the application's service key pair from configuration under the two key names, anew on
 * each call.
 */
#include "service/MYRServiceClientKeys.h"

#include "platform/Configuration.h"

namespace MYRServiceClientKeys {

QString publicKey()
{
    return orvio::Configuration::string(QString::fromLatin1(kPublicKeyKey));
}

QString privateKey()
{
    return orvio::Configuration::string(QString::fromLatin1(kPrivateKeyKey));
}

} // namespace MYRServiceClientKeys
