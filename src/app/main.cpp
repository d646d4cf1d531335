// SDL's header turns main into the SDL_main a phone's SDL activity calls; on a desktop it
// leaves main as it is.
#include <SDL2/SDL.h>

#include "app/cli.h"

int main(int argc, char** argv) { return app::RunCommandLine(argc, argv); }
