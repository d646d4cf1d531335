// The input mapping reader (content/input.json) on any text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "hearth/input.h"

// Parses the input as mapping text into a map that already holds one button, then checks whichever
// outcome Parse reports. A refusal must leave that button alone; an acceptance must leave complete
// buttons and axes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  hearth::InputMap map;
  // This button has a name and a key, so it also passes the loop over accepted buttons, whether or
  // not Parse keeps it.
  map.buttons.push_back({"Kept", hearth::KeyCode::E, hearth::KeyCode::None});
  std::vector<std::string> errors;
  const bool read = hearth::InputMap::Parse(text, "input.json", map, errors);
  // A refusal says why and changes nothing; an acceptance says nothing.
  fuzz::Require(read == errors.empty(), "read exactly when there is no error");
  if (!read) {
    fuzz::Require(map.buttons.size() == 1 && map.buttons[0].m_ButtonName == "Kept", "a refused mapping changes nothing");
    // Searching backwards from position 0 matches only at the very start, so the name passed to
    // Parse must open the message.
    for (const std::string& error : errors) fuzz::Require(error.rfind("input.json: ", 0) == 0, "every error names the file");
    return 0;
  }
  for (const hearth::InputButton& button : map.buttons)
    fuzz::Require(!button.m_ButtonName.empty() && button.m_Key != hearth::KeyCode::None, "buttons have a name and a key");
  for (const hearth::InputAxis& axis : map.axes) {
    fuzz::Require(!axis.m_AxisName.empty(), "axes have a name");
    // A device axis may leave its keys at None.
    if (axis.m_AxisType == hearth::StandaloneAxisType::Device)
      fuzz::Require(!axis.m_DeviceAxis.empty(), "device axes name their device axis");
    else
      fuzz::Require(axis.m_PositiveKey != hearth::KeyCode::None && axis.m_NegativeKey != hearth::KeyCode::None,
                    "custom axes have both keys");
  }
  return 0;
}
