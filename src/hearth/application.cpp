/*
 * Keeps one process-wide quit flag that stays set until ResetQuit clears it.
 */
#include "hearth/application.h"

namespace hearth {

namespace {
bool g_QuitRequested = false;
}  // namespace

void Application::Quit() { g_QuitRequested = true; }
bool Application::QuitRequested() { return g_QuitRequested; }
void Application::ResetQuit() { g_QuitRequested = false; }

}  // namespace hearth
