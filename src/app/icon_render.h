#pragma once
// Item icons drawn by the game's own renderer from the items' models.

#include <string>

#include "app/front_end.h"

namespace app {

/// Renders every item of the item database that has a model (its held model, its world
/// object, or its entry in the item models) offscreen, three-quarter view, lit, on a clear
/// background, and writes each as its icon's file name under `folder`. Items without a
/// model keep whatever icon is there. Prints one JSON line of what was written; the exit code.
int RunRenderIcons(const FrontEndOptions& options, const std::string& folder, int size);

}  // namespace app
