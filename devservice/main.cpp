// orvio-devservice: the stand-in of the Orvio service for tests and the demo.
#include "devservice/DevServer.h"
#include "devservice/Options.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <thread>

using orvio::devservice::DevServer;

int main(int argc, char **argv)
{
    std::string message;
    bool failed = false;
    const std::optional<orvio::devservice::ServerOptions> options =
        orvio::devservice::parseOptions(argc, argv, message, failed);
    if (!options) {
        std::fputs(message.c_str(), failed ? stderr : stdout);
        return failed ? 2 : 0;
    }

    // SIGTERM and SIGINT are taken by one watcher thread (every thread made
    // later inherits the mask), which stops the server from outside the handlers.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN); // a client that went away must not end the service

    // A service started for a test or a benchmark must not outlive it, however
    // its starter ends (a crash, SIGKILL): the kernel sends SIGTERM, taken by
    // the watcher below, when the parent ends. A parent that ended before the
    // request left the service to another parent: then it does not start.
    if (options->parentPid > 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != options->parentPid) {
            std::fprintf(stderr, "orvio-devservice: process %d, which started it, has ended\n",
                         options->parentPid);
            return 1;
        }
    }

    DevServer server(*options);
    std::string error;
    if (!server.bind(error)) {
        std::fprintf(stderr, "orvio-devservice: %s\n", error.c_str());
        return 1;
    }
    std::printf("orvio-devservice listening on https://127.0.0.1:%d\n", server.port());
    std::fflush(stdout);

    std::atomic<bool> finished{false};
    std::thread watcher([&server, &finished, &stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (!finished)
            server.stop();
    });

    const bool served = server.run();
    finished = true;
    pthread_kill(watcher.native_handle(), SIGTERM); // wakes the watcher when no signal came
    watcher.join();
    return served ? 0 : 1;
}
