// The category of an airspace class, which gives its outline a colour and a line in the legend.
#pragma once

#include <cstddef>
#include <string_view>

// In the legend's order: reds, then blues, then greens and greys.
enum class category : unsigned char {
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

constexpr std::size_t CATEGORY_COUNT = static_cast<std::size_t>(category::other) + 1;

// The class as the map holds it ("R", " UNC", "ctr"): blanks and tabs around it and the case of
// its letters do not count. Any class the table does not know is `other`.
category category_of_class(std::string_view airspace_class);

// The word in the outline's class attribute and in the style sheet: "restricted".
std::string_view category_word(category c);

// The legend's text: "Restricted (R)".
std::string_view category_title(category c);

// The outline's colour, "#rrggbb".
std::string_view category_colour(category c);
