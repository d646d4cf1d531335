#pragma once
// The command line of the emberwild program: the game, the headless driver, the save inspector.

namespace app {

/// Parses the arguments and runs what they ask for; the process exit code.
int RunCommandLine(int argc, char** argv);

}  // namespace app
