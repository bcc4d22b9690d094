#pragma once

#include <QUrl>

// Questions about addresses asked by every client that goes to the network.
namespace WJURLAdditions {

// True for a valid http or https address with a host: the only addresses the
// HTTP clients and the image views send a request to.
bool isWebURL(const QUrl &url);

} // namespace WJURLAdditions
