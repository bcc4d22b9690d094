#include "app/AppLaunch.h"
#include "app/LaunchOptions.h"
#include "platform/TlsTrust.h"

#include <QApplication>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    orvio::AppLaunch::setApplicationIdentity(QStringLiteral(ORVIO_VERSION));

    const orvio::LaunchOptions options = orvio::LaunchOptions::parse(
        application.arguments(), QProcessEnvironment::systemEnvironment().toStringList());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.error));
        return 2;
    }
    if (!options.caFile.isEmpty() && !orvio::TlsTrust::addCaCertificatesFromFile(options.caFile))
        return 2;

    // Installed first: a signal during the launch ends the event loop as soon as it runs.
    orvio::quitOnTerminationSignals();
    orvio::AppLaunch launch(options);
    if (const std::optional<int> status = launch.launch())
        return *status;
    return application.exec();
}
