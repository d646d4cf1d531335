/*
 * Builds a building's key with the same builder as a station's, and appends to an integer list
 * only after a linear search finds no equal entry.
 */
#include "storage/world_keys.h"

#include <algorithm>

#include "storage/level_keys.h"

namespace Emberwild {

namespace WorldKeys {
std::string Building(std::string_view levelName, int index, std::string_view suffix) {
  return LevelKeys::Station(levelName, index, suffix);
}
}  // namespace WorldKeys

void AppendOnce(std::vector<int>& list, int value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace Emberwild
