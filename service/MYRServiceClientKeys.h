#pragma once

#include <QString>

// The key pair by which the sign-up and password-reset calls identify the
// application to the service. Settings read through orvio::Configuration: the
// defaults (the values the service knows) are in resources/config/defaults.json,
// a user-defaults value under "config/<key>" overrides one. Never logged.
namespace MYRServiceClientKeys {

inline constexpr const char *kPublicKeyKey = "serviceClientPublicKey";
inline constexpr const char *kPrivateKeyKey = "serviceClientPrivateKey";

// Sent as the form field "public_key".
QString publicKey();
// Sent as the form field "private_key".
QString privateKey();

} // namespace MYRServiceClientKeys
