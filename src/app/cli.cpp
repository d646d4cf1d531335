#include "app/cli.h"

namespace app {
int RunCommandLine(int, char**) { return 0; }
}  // namespace app
