#include "app/AppLaunch.h"
#include "app/LaunchOptions.h"
#include "app/QuitSignals.h"
#include "platform/MemoryArenas.h"
#include "platform/TlsTrust.h"

#include <QApplication>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Before any thread starts: the player's threads share a few allocator
    // arenas rather than pinning pages in new ones with every title played.
    orvio::MemoryArenas::limit();
    QApplication application(argc, argv);
    // SIGTERM and SIGINT quit as closing the window does, running the quit steps.
    orvio::QuitSignals quitSignals;
    quitSignals.install();
    orvio::AppLaunch::setApplicationIdentity(QStringLiteral(ORVIO_VERSION));

    const orvio::LaunchOptions options = orvio::LaunchOptions::parse(
        application.arguments(), QProcessEnvironment::systemEnvironment().toStringList());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.error));
        return 2;
    }
    if (!options.caFile.isEmpty() && !orvio::TlsTrust::addCaCertificatesFromFile(options.caFile))
        return 2;

    // The screens go before the window and the application object when `launch` goes.
    orvio::AppLaunch launch(options);
    if (const std::optional<int> status = launch.launch())
        return *status;
    if (quitSignals.received())
        orvio::QuitSignals::requestQuit(); // read in an earlier event loop, where quit() does nothing
    return application.exec();
}
