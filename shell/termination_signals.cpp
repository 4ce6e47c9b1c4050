#include "shell/termination_signals.h"

#include <csignal>
#include <initializer_list>

#include <unistd.h>

namespace zavi::shell {

namespace {

void EndAtOnce(int sig) {
    // The shell's convention for a process ended by a signal.
    ::_exit(128 + sig);
}

}  // namespace

void InstallTerminationSignalHandlers() {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = EndAtOnce;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, nullptr);
    }
}

}  // namespace zavi::shell
