#include "common/airspace_group.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/ascii.h"

namespace {

// Line types that no map compiler or device routes along, outside the contour types 0x20 to
// 0x25 (whose labels mkgmap reads as heights), and that a device without a TYP file draws as thin
// lines: boundaries, streams, pipelines and power lines. A viewer draws lines in ascending type,
// so they go to the groups by importance: the areas to keep out of come last, on top.
constexpr std::uint16_t SHORELINE = 0x15;
constexpr std::uint16_t STREAM = 0x18;
constexpr std::uint16_t TIME_ZONE = 0x19;
constexpr std::uint16_t STATE_BOUNDARY = 0x1c;
constexpr std::uint16_t COUNTY_BOUNDARY = 0x1d;
constexpr std::uint16_t INTERNATIONAL_BOUNDARY = 0x1e;
constexpr std::uint16_t RIVER = 0x1f;
constexpr std::uint16_t INTERMITTENT_STREAM = 0x26;
constexpr std::uint16_t RUNWAY = 0x27;
constexpr std::uint16_t PIPELINE = 0x28;
constexpr std::uint16_t POWER_LINE = 0x29;

// The label points' types: the subtypes of 0x28, a label without an icon, one for each group.
constexpr std::uint16_t LABEL_POINT = 0x2800;

// Widths in pixels: the areas a pilot must keep out of stand out most.
constexpr std::uint8_t WIDEST = 4;
constexpr std::uint8_t WIDE = 3;
constexpr std::uint8_t NARROW = 2;

// Dash patterns in pixels, on and off in turn: the reds and the greys differ by more than shade.
// Each fits a whole number of times into the 32 pixels of a TYP line bitmap.
constexpr std::string_view SOLID = "";
constexpr std::string_view DASHED = "6 2";
constexpr std::string_view DASH_DOT = "9 3 1 3";
constexpr std::string_view LONG_DASHED = "12 4";
constexpr std::string_view DOTTED = "2 2";

// Colours after common airspace charts: prohibited, restricted and danger areas in reds,
// controlled airspace in blues, the rest in greens and greys.
constexpr std::array<group_style, GROUP_COUNT> DAY_GROUPS = {{
    {"prohibited", "prohibited", "Prohibited (P, GP)", "#990000", POWER_LINE, WIDEST, {}, SOLID, LABEL_POINT + 0},
    {"restricted", "restricted", "Restricted (R)", "#dd1111", PIPELINE, WIDEST, {}, DASHED, LABEL_POINT + 1},
    {"danger", "danger", "Danger (Q)", "#ee6622", RUNWAY, WIDEST, {}, DASH_DOT, LABEL_POINT + 2},
    {"ctr", "control zone", "Control zone (CTR)", "#0b3d91", INTERMITTENT_STREAM, WIDE, {}, SOLID, LABEL_POINT + 3},
    {"tma", "control area", "Control area (TMA, CTA)", "#1f6fd1", RIVER, WIDE, {}, SOLID, LABEL_POINT + 4},
    {"controlled", "controlled", "Controlled (A to E)", "#5b9be6", INTERNATIONAL_BOUNDARY, NARROW, {}, SOLID, LABEL_POINT + 5},
    {"gliding", "gliding", "Gliding (W, GS, GSEC)", "#2e8b3a", STATE_BOUNDARY, NARROW, {}, SOLID, LABEL_POINT + 6},
    {"mandatory", "radio or transponder", "Radio or transponder (RMZ, TMZ)", "#6f7f8f", COUNTY_BOUNDARY, NARROW, {}, LONG_DASHED, LABEL_POINT + 7},
    {"uncontrolled", "uncontrolled", "Uncontrolled (F, G)", "#7fae3e", TIME_ZONE, NARROW, {}, SOLID, LABEL_POINT + 8},
    {"fir", "flight information", "Flight information (FIR)", "#555555", SHORELINE, NARROW, {}, SOLID, LABEL_POINT + 9},
    {"other", "other", "Other", "#909090", STREAM, NARROW, {}, DOTTED, LABEL_POINT + 10},
}};

// The night colour is the day colour at this share of its brightness.
constexpr int NIGHT_NUMERATOR = 1;
constexpr int NIGHT_DENOMINATOR = 2;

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

namespace {

constexpr std::string_view UNCLASSIFIED = "UNC";
constexpr std::string_view UNCLASSIFIED_WHOLE = "UNCLASSIFIED";

}  // namespace

bool is_unclassified(std::string_view airspace_class) {
    airspace_class = strip_blanks(airspace_class);
    return airspace_class.empty() || same_word(airspace_class, UNCLASSIFIED) || same_word(airspace_class, UNCLASSIFIED_WHOLE);
}

namespace {

constexpr std::size_t SHORTEST_NAME_WORD = 2;

// Letters, digits, '_' (GLIDING_SECTOR) and every byte beyond ASCII (a letter of the code page)
// make up the words of a name.
constexpr std::array<bool, 256> WORD_BYTES = [] {
    std::array<bool, 256> bytes{};
    for (std::size_t b = 0; b < bytes.size(); ++b) {
        const char c = static_cast<char>(b);
        const char upper = ascii_upper(c);
        bytes[b] = (upper >= 'A' && upper <= 'Z') || is_digit(c) || c == '_' || b >= 0x80;
    }
    return bytes;
}();

// The class says how a zone is classified, not what kind of zone it is: an ICAO letter, none, UNC
// or UNCLASSIFIED.
bool class_leaves_the_kind_open(std::string_view airspace_class) {
    if (is_unclassified(airspace_class)) return true;
    airspace_class = strip_blanks(airspace_class);
    const char c = ascii_upper(airspace_class[0]);
    return airspace_class.size() == 1 && c >= 'A' && c <= 'G';
}

// A word of up to eight bytes as one number, in upper case, so that a name's words are compared
// with the types a number at a time: every record of an ICAO class has its name read.
constexpr std::size_t PACKED_BYTES = 8;

constexpr std::uint64_t packed(std::string_view word) {
    std::uint64_t code = 0;
    for (const char c : word) code = code << 8 | static_cast<unsigned char>(ascii_upper(c));
    return code;
}

struct packed_type {
    std::uint64_t code = 0;
    airspace_group group = airspace_group::other;
};

constexpr std::size_t count_short_types() {
    std::size_t n = 0;
    for (const word_entry& entry : TYPES) n += entry.word.size() >= SHORTEST_NAME_WORD && entry.word.size() <= PACKED_BYTES;
    return n;
}

constexpr std::array<packed_type, count_short_types()> SHORT_TYPES = [] {
    std::array<packed_type, count_short_types()> types{};
    std::size_t n = 0;
    for (const word_entry& entry : TYPES) {
        if (entry.word.size() >= SHORTEST_NAME_WORD && entry.word.size() <= PACKED_BYTES) types[n++] = {packed(entry.word), entry.group};
    }
    // Sorted by code, for a binary search.
    for (std::size_t i = 1; i < types.size(); ++i) {
        for (std::size_t k = i; k > 0 && types[k].code < types[k - 1].code; --k) std::swap(types[k], types[k - 1]);
    }
    return types;
}();

}  // namespace

airspace_group group_of_name(std::string_view name) {
    // One pass: each word is packed as it is read, and looked up where it ends.
    std::uint64_t code = 0;
    std::size_t length = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        const char c = i < name.size() ? name[i] : ' ';
        if (WORD_BYTES[static_cast<unsigned char>(c)]) {
            code = code << 8 | static_cast<unsigned char>(ascii_upper(c));
            ++length;
            continue;
        }
        if (length >= SHORTEST_NAME_WORD && length <= PACKED_BYTES) {
            const auto at = std::lower_bound(SHORT_TYPES.begin(), SHORT_TYPES.end(), code,
                                             [](const packed_type& type, std::uint64_t wanted) { return type.code < wanted; });
            if (at != SHORT_TYPES.end() && at->code == code) return at->group;
        } else if (length > PACKED_BYTES) {
            const word_entry* entry = find_word(TYPES, name.substr(i - length, length));
            if (entry != nullptr) return entry->group;
        }
        code = 0;
        length = 0;
    }
    return airspace_group::other;
}

airspace_group group_of(std::string_view airspace_class, std::string_view type, std::string_view name) {
    const word_entry* entry = find_word(TYPES, type);
    if (entry != nullptr) return entry->group;
    if (!name.empty() && class_leaves_the_kind_open(airspace_class)) {
        const airspace_group named = group_of_name(name);
        if (named != airspace_group::other) return named;
    }
    return quick_group_of_class(airspace_class);
}
