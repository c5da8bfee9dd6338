#include "common/airspace_group.h"

#include <array>

namespace {

// Line types that no map compiler or device routes along, outside the contour types 0x20 to
// 0x25 (whose labels mkgmap reads as heights), and that a device without a TYP file draws as thin
// lines: boundaries, streams, pipelines and power lines.
constexpr std::uint16_t INTERNATIONAL_BOUNDARY = 0x1e;
constexpr std::uint16_t STATE_BOUNDARY = 0x1c;
constexpr std::uint16_t COUNTY_BOUNDARY = 0x1d;
constexpr std::uint16_t POWER_LINE = 0x29;
constexpr std::uint16_t PIPELINE = 0x28;
constexpr std::uint16_t RIVER = 0x1f;
constexpr std::uint16_t STREAM = 0x18;
constexpr std::uint16_t INTERMITTENT_STREAM = 0x26;
constexpr std::uint16_t SHORELINE = 0x15;
constexpr std::uint16_t TIME_ZONE = 0x19;
constexpr std::uint16_t RUNWAY = 0x27;

// Widths in pixels: the areas a pilot must keep out of stand out most.
constexpr std::uint8_t WIDEST = 4;
constexpr std::uint8_t WIDE = 3;
constexpr std::uint8_t NARROW = 2;

// Colours after common airspace charts: prohibited, restricted and danger areas in reds,
// controlled airspace in blues, the rest in greens and greys.
constexpr std::array<group_style, GROUP_COUNT> DAY_GROUPS = {{
    {"prohibited", "prohibited", "Prohibited (P, GP)", "#990000", INTERNATIONAL_BOUNDARY, WIDEST, {}},
    {"restricted", "restricted", "Restricted (R)", "#dd1111", STATE_BOUNDARY, WIDEST, {}},
    {"danger", "danger", "Danger (Q)", "#ee6622", COUNTY_BOUNDARY, WIDEST, {}},
    {"ctr", "control zone", "Control zone (CTR)", "#0b3d91", POWER_LINE, WIDE, {}},
    {"tma", "control area", "Control area (TMA, CTA)", "#1f6fd1", PIPELINE, WIDE, {}},
    {"controlled", "controlled", "Controlled (A to E)", "#5b9be6", RIVER, NARROW, {}},
    {"gliding", "gliding", "Gliding (W, GS, GSEC)", "#2e8b3a", STREAM, NARROW, {}},
    {"mandatory", "radio or transponder", "Radio or transponder (RMZ, TMZ)", "#6f7f8f", INTERMITTENT_STREAM, NARROW, {}},
    {"uncontrolled", "uncontrolled", "Uncontrolled (F, G)", "#7fae3e", SHORELINE, NARROW, {}},
    {"fir", "flight information", "Flight information (FIR)", "#555555", TIME_ZONE, NARROW, {}},
    {"other", "other", "Other", "#909090", RUNWAY, NARROW, {}},
}};

// The night colour is the day colour at this share of its brightness.
constexpr int NIGHT_NUMERATOR = 1;
constexpr int NIGHT_DENOMINATOR = 2;
constexpr std::string_view HEX_DIGITS = "0123456789abcdef";

constexpr int hex_value(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

struct colour_text {
    char text[8] = {};
};

constexpr std::array<colour_text, GROUP_COUNT> make_night_colours() {
    std::array<colour_text, GROUP_COUNT> night{};
    for (std::size_t g = 0; g < GROUP_COUNT; ++g) {
        const std::string_view day = DAY_GROUPS[g].colour;
        night[g].text[0] = '#';
        for (std::size_t channel = 0; channel < 3; ++channel) {
            const int value = hex_value(day[1 + 2 * channel]) * 16 + hex_value(day[2 + 2 * channel]);
            const int dark = value * NIGHT_NUMERATOR / NIGHT_DENOMINATOR;
            night[g].text[1 + 2 * channel] = HEX_DIGITS[static_cast<std::size_t>(dark / 16)];
            night[g].text[2 + 2 * channel] = HEX_DIGITS[static_cast<std::size_t>(dark % 16)];
        }
    }
    return night;
}

constexpr std::array<colour_text, GROUP_COUNT> NIGHT_COLOURS = make_night_colours();

constexpr std::array<group_style, GROUP_COUNT> make_groups() {
    std::array<group_style, GROUP_COUNT> groups = DAY_GROUPS;
    for (std::size_t g = 0; g < GROUP_COUNT; ++g) groups[g].night_colour = std::string_view(NIGHT_COLOURS[g].text, 7);
    return groups;
}

constexpr std::array<group_style, GROUP_COUNT> GROUPS = make_groups();

struct word_entry {
    std::string_view word;  // upper case
    airspace_group group;
};

// Classes as AC lines write them. GP is closed to gliders: a glider pilot's prohibited area.
constexpr word_entry CLASSES[] = {
    {"P", airspace_group::prohibited},  {"R", airspace_group::restricted},  {"Q", airspace_group::danger},
    {"CTR", airspace_group::ctr},       {"TMA", airspace_group::tma},       {"CTA", airspace_group::tma},
    {"A", airspace_group::controlled},  {"B", airspace_group::controlled},  {"C", airspace_group::controlled},
    {"D", airspace_group::controlled},  {"E", airspace_group::controlled},  {"W", airspace_group::gliding},
    {"GP", airspace_group::prohibited}, {"GS", airspace_group::gliding},    {"GSEC", airspace_group::gliding},
    {"RMZ", airspace_group::mandatory}, {"TMZ", airspace_group::mandatory}, {"F", airspace_group::uncontrolled},
    {"G", airspace_group::uncontrolled}, {"FIR", airspace_group::fir},
};

// Types as AY lines write them: the short forms of the current OpenAir files and the long ones
// of other exports. A type not listed here names no group, and the record goes by its class:
// ASRA (sporting and recreational activity), OFR (overflight restrictions, mostly over nature
// reserves, which are no restricted airspace), NONE, UNCLASSIFIED, ...
constexpr word_entry TYPES[] = {
    {"P", airspace_group::prohibited},
    {"PROHIBITED", airspace_group::prohibited},
    {"R", airspace_group::restricted},
    {"RESTRICTED", airspace_group::restricted},
    {"TRA", airspace_group::restricted},  // temporary reserved area
    {"TSA", airspace_group::restricted},  // temporary segregated area
    {"TFR", airspace_group::restricted},  // temporary flight restriction
    {"Q", airspace_group::danger},
    {"DANGER", airspace_group::danger},
    {"WARNING", airspace_group::danger},
    {"ALERT", airspace_group::danger},
    {"MTA", airspace_group::danger},  // military training area
    {"MTR", airspace_group::danger},  // military training route
    {"CTR", airspace_group::ctr},
    {"ATZ", airspace_group::ctr},   // aerodrome traffic zone
    {"MATZ", airspace_group::ctr},  // military aerodrome traffic zone
    {"HTZ", airspace_group::ctr},   // helicopter traffic zone
    {"TIZ", airspace_group::ctr},   // traffic information zone
    {"TMA", airspace_group::tma},
    {"CTA", airspace_group::tma},
    {"LTA", airspace_group::tma},  // lower traffic area
    {"UTA", airspace_group::tma},  // upper traffic area
    {"TIA", airspace_group::tma},  // traffic information area
    {"AWY", airspace_group::tma},  // airway
    {"GSEC", airspace_group::gliding},
    {"GLIDING_SECTOR", airspace_group::gliding},
    {"GLIDING", airspace_group::gliding},
    {"RMZ", airspace_group::mandatory},
    {"TMZ", airspace_group::mandatory},
    {"FIR", airspace_group::fir},
    {"UIR", airspace_group::fir},
    {"FIS", airspace_group::fir},  // flight information service sector
};

template <std::size_t N>
const word_entry* find_word(const word_entry (&table)[N], std::string_view text) {
    text = strip_blanks(text);
    if (text.empty()) return nullptr;
    for (const word_entry& entry : table) {
        if (same_word(entry.word, text)) return &entry;
    }
    return nullptr;
}

}  // namespace

const group_style& style_of(airspace_group group) { return GROUPS[static_cast<std::size_t>(group)]; }

airspace_group group_of_class(std::string_view airspace_class) {
    const word_entry* entry = find_word(CLASSES, airspace_class);
    return entry != nullptr ? entry->group : airspace_group::other;
}

namespace {

// Most records have a one-letter class: their group is read off by the letter, without a search.
struct letter_groups {
    std::array<airspace_group, 26> of{};
    std::array<bool, 26> known{};
};

constexpr letter_groups make_letter_groups() {
    letter_groups letters;
    for (const word_entry& entry : CLASSES) {
        if (entry.word.size() != 1) continue;
        const auto i = static_cast<std::size_t>(entry.word[0] - 'A');
        letters.of[i] = entry.group;
        letters.known[i] = true;
    }
    return letters;
}

constexpr letter_groups LETTER_GROUPS = make_letter_groups();

airspace_group quick_group_of_class(std::string_view airspace_class) {
    if (airspace_class.size() == 1) {
        const char c = ascii_upper(airspace_class[0]);
        if (c < 'A' || c > 'Z') return airspace_group::other;
        const auto i = static_cast<std::size_t>(c - 'A');
        return LETTER_GROUPS.known[i] ? LETTER_GROUPS.of[i] : airspace_group::other;
    }
    return group_of_class(airspace_class);
}

}  // namespace

airspace_group group_of_type(std::string_view type) {
    const word_entry* entry = find_word(TYPES, type);
    return entry != nullptr ? entry->group : airspace_group::other;
}

bool is_class_or_type(std::string_view word) {
    return find_word(CLASSES, word) != nullptr || find_word(TYPES, word) != nullptr;
}

airspace_group group_of(std::string_view airspace_class, std::string_view type) {
    const word_entry* entry = find_word(TYPES, type);
    return entry != nullptr ? entry->group : quick_group_of_class(airspace_class);
}
