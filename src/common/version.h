// The program's version, as the banner and the map header print it.
#pragma once

#include <string_view>

constexpr std::string_view PROGRAM_VERSION = "0.3c";
