// The TYP source file beside the map: how a device draws each group's line type, by day and night.
#pragma once

#include <cstdint>

#include "common/block_output.h"

// Shared with mkgmap, which must be given the same numbers, or the device won't match the
// styles to the map.
constexpr std::uint16_t DEFAULT_FAMILY_ID = 4220;
constexpr std::uint16_t DEFAULT_PRODUCT_ID = 1;

struct typ_settings {
    std::uint16_t family_id = DEFAULT_FAMILY_ID;
    std::uint16_t product_id = DEFAULT_PRODUCT_ID;
    unsigned code_page = 1250;
};

// Writes the whole TYP file, in mkgmap's text format, and flushes it.
void write_typ(block_output& output, const typ_settings& settings);
