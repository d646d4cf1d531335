/*
 * Chooses an item's name and descriptions for a language, with a fallback for missing texts, and
 * fills the placeholders of a description from string arguments.
 */
#include "items/item_data.h"

#include <fmt/args.h>
#include <fmt/format.h>

namespace Emberwild {

const std::string& ItemData::ShownName(bool english) const {
  const std::string& first = english ? m_DisplayNameEnglish : m_DisplayName;
  const std::string& second = english ? m_DisplayName : m_DisplayNameEnglish;
  if (!first.empty()) return first;
  if (!second.empty()) return second;
  return m_Name;
}

// The fallback covers the whole list, not single entries: one English text is enough to leave all
// the Chinese ones out.
const std::vector<std::string>& ItemData::DescriptionsIn(bool english) const {
  return english && !m_DescriptionsEnglish.empty() ? m_DescriptionsEnglish : m_Descriptions;
}

bool FormatDescription(std::string_view text, const std::vector<std::string>& arguments, std::string& result,
                       std::string* error) {
  fmt::dynamic_format_arg_store<fmt::format_context> store;
  // Each argument goes in as a string, so a numeric format such as {0:d} throws and ends in the
  // catch below.
  for (const std::string& argument : arguments) store.push_back(argument);
  try {
    result = fmt::vformat(text, store);
    return true;
  } catch (const fmt::format_error& failure) {
    if (error != nullptr) *error = failure.what();
    result = std::string(text);
    return false;
  }
}

}  // namespace Emberwild
