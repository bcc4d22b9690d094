// orvio-demo-signin: a helper of the demo run (scripts/run-demo.sh). Signs an
// account of the stand-in service in through the client's own session and
// keeps it stored (flag and account summary in the user defaults, token and
// password hash in the secret store), as a sign-in on the log-in screen
// would, so that the next start of `orvio` in the same environment signs in
// automatically from the stored token. Not part of the application.
//
//   ORVIO_DEMO_PASSWORD=... orvio-demo-signin --endpoints-url URL [--ca-file PEM] USERNAME
//
// The password comes from the environment, not the command line, where other
// users of the machine could read it.
#include "app/LaunchOptions.h"
#include "platform/TlsTrust.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvio"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvio TV"));

    const orvio::LaunchOptions options = orvio::LaunchOptions::parse(
        application.arguments(), QProcessEnvironment::systemEnvironment().toStringList());
    const QString password =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("ORVIO_DEMO_PASSWORD"));
    if (!options.error.isEmpty() || options.openedUrls.size() != 1 || password.isEmpty()) {
        std::fprintf(stderr,
                     "usage: ORVIO_DEMO_PASSWORD=... orvio-demo-signin --endpoints-url URL [--ca-file PEM] "
                     "USERNAME\n%s\n",
                     qPrintable(options.error));
        return 2;
    }
    if (!options.caFile.isEmpty() && !orvio::TlsTrust::addCaCertificatesFromFile(options.caFile))
        return 2;
    const QString username = options.openedUrls.at(0);

    MYRAPIAccessor::setEndpointListURL(options.endpointsUrl);
    int status = 1;
    MYRAPIAccessor::initializeURLSWithCompletion([&](bool loaded) {
        if (!loaded) {
            std::fprintf(stderr, "orvio-demo-signin: the endpoint list did not load\n");
            QCoreApplication::exit(1);
            return;
        }
        MYRUserAccessor::sharedInstance()->loginWithUsername(
            username, password, [&](bool success, const std::optional<QStringList> &) {
                std::fprintf(stderr, "orvio-demo-signin: %s\n", success ? "signed in" : "sign-in refused");
                status = success ? 0 : 1;
                QCoreApplication::exit(status);
            });
    });
    application.exec();
    MYRUserAccessor::resetSharedInstance();
    return status;
}
