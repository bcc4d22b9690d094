#pragma once

#include <string>

namespace orvio::devservice {

// What route handlers may need to know about the running service.
struct ServiceContext
{
    int port = 0;        // the port actually bound
    std::string dataDir; // the demo catalogue folder (--data)

    // "127.0.0.1:PORT": the authority every address the service hands out points to.
    std::string authority() const { return "127.0.0.1:" + std::to_string(port); }
};

} // namespace orvio::devservice
