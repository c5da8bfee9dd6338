#include "common/airspace_group.h"

#include <array>

namespace {

// Colours after common airspace charts: prohibited, restricted and danger areas in reds,
// controlled airspace in blues, the rest in greens and greys.
constexpr std::array<group_style, GROUP_COUNT> GROUPS = {{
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

struct word_entry {
    std::string_view word;  // upper case
    airspace_group group;
};

// Classes as AC lines write them.
constexpr word_entry CLASSES[] = {
    {"P", airspace_group::prohibited},  {"R", airspace_group::restricted},  {"Q", airspace_group::danger},
    {"CTR", airspace_group::ctr},       {"TMA", airspace_group::tma},       {"CTA", airspace_group::tma},
    {"A", airspace_group::controlled},  {"B", airspace_group::controlled},  {"C", airspace_group::controlled},
    {"D", airspace_group::controlled},  {"E", airspace_group::controlled},  {"W", airspace_group::gliding},
    {"GP", airspace_group::gliding},    {"GS", airspace_group::gliding},    {"GSEC", airspace_group::gliding},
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

bool is_blank(char c) { return c == ' ' || c == '\t'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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

std::string_view strip_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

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
        const char c = upper(airspace_class[0]);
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

airspace_group group_of(std::string_view airspace_class, std::string_view type) {
    const word_entry* entry = find_word(TYPES, type);
    return entry != nullptr ? entry->group : quick_group_of_class(airspace_class);
}
