#pragma once

#include <optional>
#include <string>

namespace engine {

// Standard base64 (RFC 4648, "+" and "/", "=" padding).
std::string base64Encode(const std::string& bytes);
// Nothing when the text is not padded standard base64.
std::optional<std::string> base64Decode(const std::string& text);

}  // namespace engine
