// Text as a JSON string literal.
#pragma once

#include <string>

namespace kivrel {

// Quotes and escapes `text` (which should be valid UTF-8; ShownArgument makes any text so).
std::string JsonString(const std::string& text);

} // namespace kivrel
