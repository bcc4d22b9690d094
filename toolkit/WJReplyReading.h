#pragma once

#include "toolkit/WJListReply.h"
#include "toolkit/WJResult.h"

#include <QByteArray>
#include <QNetworkReply>

#include <optional>

// How the loader reads the end of a request: whether the server answered,
// whether a failure was a failed connection, and what a reply body becomes.
namespace WJReplyReading {

// True when the request ended with an HTTP answer (any status, 2xx or not),
// false when it ended in a transport failure (no connection, broken
// connection, TLS, cancel, bad URL...) whatever part of an answer came.
bool isAnswered(QNetworkReply::NetworkError error, int statusCode);

// The transport failures that count as "the connection failed": no route, host
// or connection, a connection closed or timed out at the socket, a TLS
// handshake that failed, and the same at a proxy. A cancel is not one.
bool isConnectionFailure(QNetworkReply::NetworkError error);

// The result of an answered request: a 2xx status whose body decodes to a JSON
// object or array, built into `responseClass` when one is named (an array
// element by element, in order; elements that are not objects are left out).
// Nothing when the reply is not a success. With a list reading and no
// response class, a dictionary is read as a WJListReply (its list built in
// the same pass) when the reader reads it, else decoded as above.
std::optional<WJResult> successfulResult(int statusCode, const QByteArray &body,
                                         WJResponseClass responseClass, const WJListReading &listReading = {});

} // namespace WJReplyReading
