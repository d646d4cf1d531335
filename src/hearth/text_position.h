#pragma once
// Where in a text a reader stopped, told the way a person finds it in an editor.

#include <cstddef>
#include <string>
#include <string_view>

namespace hearth {

/// "line L, column C" (both from 1) of the byte at `offset`; an offset past the end counts to the end.
std::string LineColumn(std::string_view text, std::size_t offset);

}  // namespace hearth
