#pragma once
// The shipped content with lighter levels, for targets that start a level on every input:
// the levels keep every object a save or a restore touches, and leave out the navigation
// mesh and the scenery, with a coarse terrain that still carries the level's trees.

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"

namespace fuzz {

/// The content root of the lighter levels ("forest2" and "snow"), made once per process.
inline const std::string& SmallLevelsContent() {
  static const std::string root = [] {
    const std::string made = CopyOfContent(RunFolder() / "small-levels");
    for (const char* level : {"forest2", "snow"}) {
      const std::filesystem::path file = std::filesystem::path(made) / "scenes" / (std::string(level) + ".json");
      nlohmann::json scene = nlohmann::json::parse(ReadFile(file));
      nlohmann::json kept = nlohmann::json::array();
      for (nlohmann::json& object : scene["objects"]) {
        const std::string name = object.value("name", "");
        if (name == "Navigation" || name == "Scenery") continue;
        if (name == "Terrain")
          for (nlohmann::json& component : object["components"])
            if (component.value("type", "") == "Terrain") component["m_TerrainData"]["m_HeightmapResolution"] = 17;
        kept.push_back(std::move(object));
      }
      scene["objects"] = std::move(kept);
      WriteFile(file, scene.dump());
    }
    return made;
  }();
  return root;
}

}  // namespace fuzz
