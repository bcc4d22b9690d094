/*
 * Builds ServerOptions from the command line, starting from the build-time defaults for the
 * certificate, key and data folder. Each argument is read as "--name value" or "--name=value". The
 * first bad argument returns nothing with a message explaining it; --help returns nothing with
 * failed cleared. message and failed are preset to the usage text and true, so every early return
 * carries them, and only a full pass clears both.
 */
#include "devservice/Options.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace orvio::devservice {

namespace {

constexpr char usage[] =
    "Usage: orvio-devservice [--port N] [--cert PEM] [--key PEM] [--data DIR] [--log-file PATH]\n"
    "                       [--parent-pid PID]\n"
    "Serves the stand-in of the Orvio service over HTTPS on 127.0.0.1.\n"
    "  --port N         port to listen on; 0 or absent picks a free one\n"
    "  --cert PEM       server certificate (default: the one made at build time)\n"
    "  --key PEM        its private key (default: the one made at build time)\n"
    "  --data DIR       demo catalogue folder (default: the source tree's devservice/catalogue)\n"
    "  --log-file PATH  also append every logged request to PATH, one JSON object a line\n"
    "  --parent-pid PID the pid of the process that started the service: the service\n"
    "                   ends when that process ends, however it ends (and does not\n"
    "                   start when PID is no longer its parent)\n";

// A whole decimal number within [low, high].
bool parseNumber(std::string_view text, int low, int high, int &number)
{
    int value = 0;
    // from_chars rejects leading spaces and "+" but accepts "-"; a negative number then fails the
    // range check.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed and lie within range: "80x" fails, and "65536" fails as a
    // port.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    number = value;
    return true;
}

} // namespace

std::optional<ServerOptions> parseOptions(int argc, char **argv, std::string &message, bool &failed)
{
    ServerOptions options;
    options.certFile = ORVIO_DEVSERVICE_DEFAULT_CERT;
    options.keyFile = ORVIO_DEVSERVICE_DEFAULT_KEY;
    options.dataDir = ORVIO_DEVSERVICE_DEFAULT_DATA;
    failed = true;
    message = usage;

    for (int i = 1; i < argc; ++i) {
        std::string_view name = argv[i];
        std::string value;
        // --help wins only if it is reached before an earlier argument fails.
        if (name == "--help" || name == "-h") {
            failed = false;
            return std::nullopt;
        }
        // With "=", the value is whatever follows it; "--port=" gives an empty value, which
        // parseNumber rejects.
        const size_t equals = name.find('=');
        if (equals != std::string_view::npos) {
            value = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        } else if (i + 1 < argc) {
            // The next argument is taken as the value whatever it looks like, so "--cert --key"
            // sets the certificate to "--key".
            value = argv[++i];
        } else {
            message = "Missing value for " + std::string(name) + "\n" + usage;
            return std::nullopt;
        }

        if (name == "--port") {
            if (!parseNumber(value, 0, 65535, options.port)) {
                message = "Not a port: " + value + "\n" + usage;
                return std::nullopt;
            }
        } else if (name == "--cert") {
            options.certFile = value;
        } else if (name == "--key") {
            options.keyFile = value;
        } else if (name == "--data") {
            options.dataDir = value;
        } else if (name == "--log-file") {
            options.logFile = value;
        } else if (name == "--parent-pid") {
            // A parent pid must be at least 1; zero stays the default and means no parent is
            // watched.
            if (!parseNumber(value, 1, std::numeric_limits<int>::max(), options.parentPid)) {
                message = "Not a process id: " + value + "\n" + usage;
                return std::nullopt;
            }
        } else {
            // An unknown name is reported only after its value has been consumed.
            message = "Unknown argument: " + std::string(name) + "\n" + usage;
            return std::nullopt;
        }
    }
    // Success returns an empty message and failed set to false.
    message.clear();
    failed = false;
    return options;
}

} // namespace orvio::devservice
