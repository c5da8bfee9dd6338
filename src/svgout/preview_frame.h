// What the preview draws around its outlines: the style sheet, the names, the graticule, the
// scale bar and the legend. Each appends its elements to a text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/airspace_group.h"
#include "svgout/projection.h"

// A name as it waits in the spool for the scale: its outline's centre and extent in degrees,
// its number of characters, and the number of bytes of escaped text that follow it.
struct spooled_name {
    double centre_longitude;
    double centre_latitude;
    double width_deg;
    double height_deg;
    std::uint64_t characters;
    std::uint64_t bytes;
};

// The cells of the canvas that names already cover, so that no name hides another.
struct name_grid {
    std::vector<unsigned char> covered;
    int columns = 0;
    int rows = 0;
};

name_grid make_name_grid(const preview_projection& projection);

// True, with the place of the text, when the name fits into its outline on the canvas and
// covers no earlier name; the cells it covers are then marked.
bool place_name(name_grid& grid, const preview_projection& projection, const spooled_name& name, double& x, double& y);

void append_integer(std::string& out, long long value);

void append_style(std::string& out);
void append_name(std::string& out, double x, double y, std::string_view text);
// The graticule as a definition, which the picture uses beneath the outlines; empty without any
// outline.
void append_graticule(std::string& out, const preview_projection& projection, bool any_outline);
void append_scale_bar(std::string& out, const preview_projection& projection);
void append_legend(std::string& out, const std::array<std::uint64_t, GROUP_COUNT>& counts);
