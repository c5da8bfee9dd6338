/*
 * Sorts airspace class names into categories and gives each category its word, title and colour
 * from a constant table. A class is trimmed, put in upper case and looked up in a second table,
 * which yields the category. The value of that category is then the index into the first table for
 * the three text getters. The views they return point to string literals, so they stay valid for
 * the whole run.
 */
#include "svgout/category.h"

#include <array>

namespace {

struct category_entry {
    std::string_view word;
    std::string_view title;
    std::string_view colour;
};

// Colours after common airspace charts: prohibited, restricted and danger areas in reds,
// controlled airspace in blues, the rest in greens and greys.
constexpr std::array<category_entry, CATEGORY_COUNT> CATEGORIES = {{
    {"prohibited", "Prohibited (P)", "#990000"},
    {"restricted", "Restricted (R)", "#dd1111"},
    {"danger", "Danger (Q)", "#ee6622"},
    {"ctr", "Control zone (CTR)", "#0b3d91"},
    {"tma", "Control area (TMA, CTA)", "#1f6fd1"},
    {"controlled", "Controlled (A to E)", "#5b9be6"},
    {"gliding", "Gliding (W, GP, GS, GSEC)", "#2e8b3a"},
    {"mandatory", "Radio or transponder (RMZ, TMZ)", "#6f7f8f"},
    {"uncontrolled", "Uncontrolled (F, G)", "#7fae3e"},
    {"fir", "Flight information (FIR)", "#555555"},
    {"other", "Other", "#909090"},
}};

struct class_entry {
    std::string_view name;  // upper case
    category of;
};

constexpr class_entry CLASSES[] = {
    {"P", category::prohibited},  {"R", category::restricted},  {"Q", category::danger},
    {"CTR", category::ctr},       {"TMA", category::tma},       {"CTA", category::tma},
    {"A", category::controlled},  {"B", category::controlled},  {"C", category::controlled},
    {"D", category::controlled},  {"E", category::controlled},  {"W", category::gliding},
    {"GP", category::gliding},    {"GS", category::gliding},    {"GSEC", category::gliding},
    {"RMZ", category::mandatory}, {"TMZ", category::mandatory}, {"F", category::uncontrolled},
    {"G", category::uncontrolled}, {"FIR", category::fir},
};

// The length of "GSEC", the longest name in CLASSES. It must grow with any longer name added
// there, or the size check in category_of_class would turn that name away before the search.
constexpr std::size_t LONGEST_CLASS = 4;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The enumerator's value is the index, so CATEGORIES must keep the order of the enumerators:
// danger is 2 and reads the third entry.
const category_entry& entry(category c) { return CATEGORIES[static_cast<std::size_t>(c)]; }

}  // namespace

category category_of_class(std::string_view airspace_class) {
    while (!airspace_class.empty() && is_blank(airspace_class.front())) airspace_class.remove_prefix(1);
    while (!airspace_class.empty() && is_blank(airspace_class.back())) airspace_class.remove_suffix(1);
    // This also keeps the copy below within the four characters of the buffer.
    if (airspace_class.empty() || airspace_class.size() > LONGEST_CLASS) return category::other;
    char name[LONGEST_CLASS];
    for (std::size_t i = 0; i < airspace_class.size(); ++i) name[i] = upper(airspace_class[i]);
    const std::string_view wanted(name, airspace_class.size());
    for (const class_entry& c : CLASSES) {
        if (c.name == wanted) return c.of;
    }
    return category::other;
}

std::string_view category_word(category c) { return entry(c).word; }
std::string_view category_title(category c) { return entry(c).title; }
std::string_view category_colour(category c) { return entry(c).colour; }
