// orvio-devservice-parent: a process that starts the stand-in service through
// DevService (as a test or a benchmark does), writes the service's pid on a
// line and waits to be ended. tst_devservice_lifetime kills it and checks the
// service does not outlive it.
#include "tests/support/DevService.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    DevService service;
    if (!service.start())
        return 1;
    std::printf("%lld\n", static_cast<long long>(service.processId()));
    std::fflush(stdout);
    for (;;)
        pause();
}
