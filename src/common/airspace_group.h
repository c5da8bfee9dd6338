// The group of an airspace, from its type or its class: one table that every output reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/ascii.h"

// In the legend's order: reds, then blues, then greens and greys.
enum class airspace_group : unsigned char {
    prohibited,
    restricted,
    danger,
    ctr,
    tma,
    controlled,
    gliding,
    mandatory,
    uncontrolled,
    fir,
    other,
};

constexpr std::size_t GROUP_COUNT = static_cast<std::size_t>(airspace_group::other) + 1;

// What the outputs show of a group.
struct group_style {
    std::string_view word;    // "restricted": the preview's CSS class, and a word the filters match
    std::string_view name;    // "control zone": the group's name, as the GIS outputs give it
    std::string_view title;   // "Restricted (R)": the legend's text
    std::string_view colour;  // "#rrggbb", after common airspace charts: the preview's, and the device's by day
    std::uint16_t line_type = 0;     // the device map's polyline type (--types)
    std::uint8_t line_width = 0;     // the device's line width in pixels (--typ)
    std::string_view night_colour;   // "#rrggbb": the day colour darkened, for the device's night mode
    std::string_view dashes;         // "8 4": on and off in pixels, in turn; empty for a solid line
    std::uint16_t point_type = 0;    // the device map's label point type (--types)
};

const group_style& style_of(airspace_group group);

// A record goes by its type (AY) when the type names a group. Otherwise, when its class (AC) is a
// letter from A to G, empty, UNC or UNCLASSIFIED, the first whole word of its name (AN) that is a type of two
// letters or more decides ("KOSICE CTR": the class says how the zone is classified, the word what
// kind of zone it is); failing that, the class does. Blanks and tabs around the type and the
// class and the case of letters do not count; a class that the table does not know, or none, is
// `other`.
airspace_group group_of(std::string_view airspace_class, std::string_view type, std::string_view name = {});

// The group the first whole word of a name that is a type of two letters or more names, or
// `other` when no word does.
airspace_group group_of_name(std::string_view name);

// The group a class names, or `other`.
airspace_group group_of_class(std::string_view airspace_class);

// The group a type names ("R", "RESTRICTED", "TMA"), or `other` when it names none.
airspace_group group_of_type(std::string_view type);

// Whether a class leaves its record unclassified: none, UNC or UNCLASSIFIED, in any case, blanks
// and tabs around it aside.
bool is_unclassified(std::string_view airspace_class);

// Whether a word, in any case, is one of the classes or types above: a word of the format, which
// a file may lack.
bool is_class_or_type(std::string_view word);
