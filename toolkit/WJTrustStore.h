#pragma once

#include <QString>

struct x509_store_st;

// The certificate authorities the client trusts for TLS: the system's, plus
// the extra ones of orvio::TlsTrust (the stand-in's in tests and the demo).
// They are read once, on a thread of the global pool, for the two roads that
// verify a server:
// - the HTTP client (WJHTTPClient) gets one OpenSSL certificate store that
//   every handshake shares: the extra authorities parsed, the system's looked
//   up in their hashed folder (libcurl's CApath) as a handshake needs an
//   issuer, so no handshake parses some 140 certificates on the GUI thread
//   and the first one does not wait for a read of them all;
// - the player's engine reads its authorities from one file: with extra
//   authorities, the system's and the extra ones are written to one PEM file
//   in a folder only the user can enter (without them the engine uses the
//   system's own).
// Both are made again when the extra authorities change. A getter called
// while they are being read waits for that read (it has started at launch,
// so it has normally ended long before the first handshake or playback).
class WJTrustStore
{
public:
    // Starts reading the authorities (again, when the extra ones changed since
    // the last time). Called first thing at launch; the getters call it too.
    static void prepare();

    // The PEM file of the system's and the extra authorities; empty without
    // extra ones, or when it could not be written.
    static QString caFile();

    // The parsed authorities, with a reference for the caller (who releases
    // it with X509_STORE_free); nullptr when none could be read.
    static x509_store_st *acquireStore();
};
