#pragma once

#include <cstdint>
#include <string_view>

// Converts the whole text to a signed 32-bit integer or throws EConvertError.
std::int32_t StrToInt(std::string_view text);
