/*
 * Returns WJTrustStore's certificate file path unchanged, for the player's engine.
 */
#include "playback/MYRStreamTrust.h"

#include "toolkit/WJTrustStore.h"

QString MYRStreamTrust::caFile()
{
    return WJTrustStore::caFile();
}
