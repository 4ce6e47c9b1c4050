#pragma once
// SIGTERM, SIGINT and SIGHUP end the program at once, as a kill does: nothing is committed and
// no destructor runs, so a run that is in progress leaves nothing of itself in the database.
//
// Without this, the Firebird client library takes these signals for itself: it shuts down
// every attachment (rolling back what is pending) and the process carries on with a dead
// connection. The library chains to a handler that was installed before it was loaded, so
// this must be installed before the main window loads the library.

namespace zavi::shell {

void InstallTerminationSignalHandlers();

}  // namespace zavi::shell
