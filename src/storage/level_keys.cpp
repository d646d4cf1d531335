/*
 * Builds save keys by plain joining, with no separator: "Forest", 12 and "smeltFuelCount" give
 * "Forest12smeltFuelCount". Changing the format would orphan stored saves.
 */
#include "storage/level_keys.h"

namespace Emberwild {

namespace LevelKeys {
std::string Level(std::string_view levelName, std::string_view suffix) {
  std::string key(levelName);
  key += suffix;
  return key;
}

std::string Station(std::string_view levelName, int index, std::string_view suffix) {
  std::string key(levelName);
  key += std::to_string(index);
  key += suffix;
  return key;
}
}  // namespace LevelKeys

}  // namespace Emberwild
