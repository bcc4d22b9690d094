#pragma once

#include "devservice/DevServer.h"

#include <optional>
#include <string>

namespace orvio::devservice {

// Reads the command line: --port N, --cert PEM, --key PEM, --data DIR, --log-file PATH,
// --parent-pid PID (also as --name=value). The certificate, key and data folder default to the
// ones made at build time. Nothing when the line is wrong or asks for --help;
// `message` then holds the usage text, and `failed` tells the two apart.
std::optional<ServerOptions> parseOptions(int argc, char **argv, std::string &message, bool &failed);

} // namespace orvio::devservice
