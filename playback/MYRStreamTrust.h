#pragma once

#include <QString>

// The certificate authorities the player's engine trusts for stream
// addresses: the system's and the client's extra ones (TlsTrust), written
// once per process to one PEM file that only the user can read, because the
// engine reads its authorities from a file.
class MYRStreamTrust
{
public:
    // The PEM file; empty when it could not be written (the engine then uses
    // the system's authorities alone).
    static QString caFile();
};
