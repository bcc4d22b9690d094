#pragma once

#include <QString>

// The namespaces of the Cast channel and the fixed ids of its two ends.
namespace CastNamespace {
inline const QString kConnection = QStringLiteral("urn:x-cast:com.google.cast.tp.connection");
inline const QString kHeartbeat = QStringLiteral("urn:x-cast:com.google.cast.tp.heartbeat");
inline const QString kReceiver = QStringLiteral("urn:x-cast:com.google.cast.receiver");
inline const QString kMedia = QStringLiteral("urn:x-cast:com.google.cast.media");

inline const QString kSenderId = QStringLiteral("sender-0");
inline const QString kReceiverId = QStringLiteral("receiver-0");
} // namespace CastNamespace
