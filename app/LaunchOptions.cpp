/*
 * Builds LaunchOptions from an argument list and an environment given as NAME=value strings. For
 * each option the command-line value comes first and the environment variable is the fallback; the
 * endpoint list falls back further to the build-time default. Checking stops at the first problem:
 * error is set and the options are returned with only the fields read so far.
 */
#include "LaunchOptions.h"

#include <QCommandLineParser>

namespace orvio {

namespace {
// The prefix includes '=', so "ORVIO_CA_FILE=/tmp/ca.pem" yields "/tmp/ca.pem" while an entry such
// as "ORVIO_CA_FILE_OLD=x" does not match. The first match wins. A missing name and an empty value
// both give an empty string, which callers treat as unset.
QString environmentValue(const QStringList &environment, const QString &name)
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString &entry : environment) {
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    }
    return {};
}
} // namespace

QUrl LaunchOptions::defaultEndpointsUrl()
{
    return QUrl(QStringLiteral(ORVIO_DEFAULT_ENDPOINTS_URL));
}

LaunchOptions LaunchOptions::parse(const QStringList &arguments, const QStringList &environment)
{
    LaunchOptions options;
    QCommandLineParser parser;
    const QCommandLineOption endpointsOption(QStringLiteral("endpoints-url"),
                                             QStringLiteral("Address of the service's endpoint list."),
                                             QStringLiteral("url"));
    const QCommandLineOption caOption(QStringLiteral("ca-file"),
                                      QStringLiteral("Extra CA certificates (PEM) to trust."),
                                      QStringLiteral("path"));
    const QCommandLineOption deviceOption(QStringLiteral("device-profile"),
                                          QStringLiteral("The device shown: tablet (default) or phone."),
                                          QStringLiteral("tablet|phone"));
    parser.addOption(endpointsOption);
    parser.addOption(caOption);
    parser.addOption(deviceOption);
    parser.addPositionalArgument(QStringLiteral("links"), QStringLiteral("orvio:// links to open."));
    // An unknown option, or an option given without its value, ends parsing here with the parser's
    // own message.
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }

    QString endpoints = parser.value(endpointsOption);
    if (endpoints.isEmpty())
        endpoints = environmentValue(environment, QStringLiteral("ORVIO_ENDPOINTS_URL"));
    // Empty from both sources means the build-time default; any other text becomes a URL and is
    // checked below.
    options.endpointsUrl = endpoints.isEmpty() ? defaultEndpointsUrl() : QUrl(endpoints);
    // The endpoint list decides where the token goes: only HTTPS is accepted.
    if (!options.endpointsUrl.isValid() || options.endpointsUrl.scheme() != QLatin1String("https")) {
        options.error = QStringLiteral("The endpoint list must be an https address: %1").arg(endpoints);
        return options;
    }

    options.caFile = parser.value(caOption);
    if (options.caFile.isEmpty())
        options.caFile = environmentValue(environment, QStringLiteral("ORVIO_CA_FILE"));

    QString device = parser.value(deviceOption);
    if (device.isEmpty())
        device = environmentValue(environment, QStringLiteral("ORVIO_DEVICE_PROFILE"));
    // The comparison is case-sensitive. "phone" selects Phone; empty or "tablet" keeps the Tablet
    // default; anything else, such as "Phone", is an error.
    if (device == QLatin1String("phone")) {
        options.deviceIdiom = DeviceProfile::Idiom::Phone;
    } else if (!device.isEmpty() && device != QLatin1String("tablet")) {
        options.error = QStringLiteral("The device profile must be tablet or phone: %1").arg(device);
        return options;
    }
    // Reached only when every check passed, so openedUrls is empty whenever error is set.
    options.openedUrls = parser.positionalArguments();
    return options;
}

} // namespace orvio
