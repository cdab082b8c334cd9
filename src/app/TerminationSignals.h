// Quitting on SIGTERM, SIGINT and SIGHUP (the session ending, Ctrl+C in a terminal) the way the Quit
// command does, so that windows close and the application shuts down in order. Main thread.
#pragma once

namespace quorvel {

/// Installs the handlers once the application object exists; later calls do nothing.
void quitOnTerminationSignals();

} // namespace quorvel
