#pragma once

#include <QString>

// The certificate authorities the player's engine trusts for stream
// addresses. Without extra ones the engine uses the system's own. When the
// client trusts extra authorities (TlsTrust: the stand-in's in tests and the
// demo), the system's and the extra ones are in one PEM file, because the
// engine reads its authorities from one file: the file WJTrustStore wrote
// once, off the GUI thread, from the same reading as the HTTP client's store.
class MYRStreamTrust
{
public:
    // The PEM file; empty without extra authorities, or when it could not be
    // written (the engine then uses the system's authorities alone).
    static QString caFile();
};
