#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/airspace_group.h"

TEST(group_of_class, follows_the_chart_groups) {
    const struct {
        const char* airspace_class;
        airspace_group expected;
    } cases[] = {
        {"P", airspace_group::prohibited},   {"R", airspace_group::restricted},   {"Q", airspace_group::danger},
        {"CTR", airspace_group::ctr},        {"TMA", airspace_group::tma},        {"CTA", airspace_group::tma},
        {"A", airspace_group::controlled},   {"B", airspace_group::controlled},   {"C", airspace_group::controlled},
        {"D", airspace_group::controlled},   {"E", airspace_group::controlled},   {"F", airspace_group::uncontrolled},
        {"G", airspace_group::uncontrolled}, {"W", airspace_group::gliding},      {"GP", airspace_group::prohibited},
        {"GS", airspace_group::gliding},     {"GSEC", airspace_group::gliding},   {"RMZ", airspace_group::mandatory},
        {"TMZ", airspace_group::mandatory},  {"FIR", airspace_group::fir},        {"UNC", airspace_group::other},
        {"UNK", airspace_group::other},      {"", airspace_group::other},         {"   ", airspace_group::other},
        // Blanks and tabs around the class and the case of its letters do not count.
        {" UNC", airspace_group::other},     {"  D", airspace_group::controlled}, {"R\t", airspace_group::restricted},
        {"\t ctr ", airspace_group::ctr},    {"gsec", airspace_group::gliding},   {"Rmz", airspace_group::mandatory},
        // Anything else is other: near misses, longer words, blanks inside.
        {"RR", airspace_group::other},       {"CT", airspace_group::other},       {"GSECX", airspace_group::other},
        {"C D", airspace_group::other},      {"H", airspace_group::other},        {"R1", airspace_group::other},
        {"\xC8", airspace_group::other},     {"RESTRICTED", airspace_group::other},  // a type's word, not a class
    };
    for (const auto& c : cases) EXPECT_EQ(group_of_class(c.airspace_class), c.expected) << '"' << c.airspace_class << '"';
}

// The type goes first when it names a group; the class decides otherwise.
TEST(group_of, takes_the_type_when_it_names_a_group) {
    const struct {
        const char* airspace_class;
        const char* type;
        airspace_group expected;
    } cases[] = {
        // The AY words of the real files, as they write them.
        {"UNC", "R", airspace_group::restricted},   {"UNC", "P", airspace_group::prohibited},
        {"UNC", "Q", airspace_group::danger},       {"D", "CTR", airspace_group::ctr},
        {"D", "TMA", airspace_group::tma},          {"E", "CTA", airspace_group::tma},
        {"G", "GSEC", airspace_group::gliding},     {"G", "RMZ", airspace_group::mandatory},
        {"UNC", "TMZ", airspace_group::mandatory},  {"G", "ATZ", airspace_group::ctr},
        {"C", "MTA", airspace_group::danger},       {"UNC", "TRA", airspace_group::restricted},
        {"UNC", "FIS", airspace_group::fir},        {"UNC", "OFR", airspace_group::other},
        {"E", "LTA", airspace_group::tma},          {"UNC", "FIR", airspace_group::fir},
        {"D", "AWY", airspace_group::tma},          {"UNC", "UIR", airspace_group::fir},
        // Long forms, in any case, with blanks around them.
        {"UNC", "RESTRICTED", airspace_group::restricted}, {"UNC", " prohibited\t", airspace_group::prohibited},
        {"UNC", "Danger", airspace_group::danger},         {"G", "GLIDING_SECTOR", airspace_group::gliding},
        // A type that names no group leaves the record to its class.
        {"UNC", "ASRA", airspace_group::other},     {"D", "NONE", airspace_group::controlled},
        {"R", "", airspace_group::restricted},      {"GS", "  ", airspace_group::gliding},
        {"D", "RR", airspace_group::controlled},    {"", "", airspace_group::other},
        // A one-letter class in lower case is read as in upper case.
        {"r", "", airspace_group::restricted},      {"q", "ASRA", airspace_group::danger},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(group_of(c.airspace_class, c.type), c.expected) << '"' << c.airspace_class << "\" \"" << c.type << '"';
    }
    EXPECT_EQ(group_of_type("ASRA"), airspace_group::other);
    EXPECT_EQ(group_of_type(" gsec "), airspace_group::gliding);
}

// The name tells what kind of zone an ICAO letter, UNC or no class leaves open; a type or a class
// that names the kind goes first.
TEST(group_of, takes_a_word_of_the_name_when_the_class_leaves_the_kind_open) {
    const struct {
        const char* airspace_class;
        const char* type;
        const char* name;
        airspace_group expected;
    } cases[] = {
        {"D", "", "KOSICE CTR - 120,400 MHz", airspace_group::ctr},  {"C", "", "TMA LANVEOC 1", airspace_group::tma},
        {"E", "", "CTA", airspace_group::tma},                        {" g ", "", "Kamenz rmz", airspace_group::mandatory},
        {"", "", "ZONE TRA 12", airspace_group::restricted},          {"UNC", "", "FIR WIEN TMA", airspace_group::fir},
        {"unc", "ASRA", "ATZ/CTR X", airspace_group::ctr},            {"A", "", "GLIDING_SECTOR 3", airspace_group::gliding},
        // Not a whole word, a word of one letter, or no type word: the class decides.
        {"E", "", "TMAX CTRL", airspace_group::controlled},           {"G", "", "R 12 P Q", airspace_group::uncontrolled},
        {"D", "", "CTR\xC9", airspace_group::controlled},             {"", "", "NOTHING HERE", airspace_group::other},
        {"F", "", "", airspace_group::uncontrolled},                  {"Unclassified", "", "TMZ X", airspace_group::mandatory},
        // A class that names the kind, a class beyond G, or a type that names a group, goes first.
        {"R", "", "CTR RUZYNE", airspace_group::restricted},          {"W", "", "TMA X", airspace_group::gliding},
        {"H", "", "TMA X", airspace_group::other},                    {"GP", "", "CTR X", airspace_group::prohibited},
        {"D", "CTR", "TMA B", airspace_group::ctr},                   {"UNC", "R", "TMA", airspace_group::restricted},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(group_of(c.airspace_class, c.type, c.name), c.expected) << '"' << c.airspace_class << "\" \"" << c.name << '"';
    }
}

// A viewer draws lines in ascending type: the groups by importance, the areas to keep out of on top.
TEST(style_of, orders_the_line_types_by_importance_and_tells_the_styles_apart) {
    const airspace_group drawn_in_turn[] = {
        airspace_group::fir,        airspace_group::other, airspace_group::uncontrolled, airspace_group::gliding,
        airspace_group::mandatory,  airspace_group::controlled, airspace_group::tma,     airspace_group::ctr,
        airspace_group::danger,     airspace_group::restricted, airspace_group::prohibited,
    };
    for (std::size_t i = 1; i < std::size(drawn_in_turn); ++i) {
        EXPECT_LT(style_of(drawn_in_turn[i - 1]).line_type, style_of(drawn_in_turn[i]).line_type) << style_of(drawn_in_turn[i]).word;
    }
    std::set<std::string> reds, greys, points;
    for (const airspace_group g : {airspace_group::prohibited, airspace_group::restricted, airspace_group::danger}) {
        reds.insert(std::string(style_of(g).dashes));
    }
    for (const airspace_group g : {airspace_group::fir, airspace_group::mandatory, airspace_group::other}) {
        greys.insert(std::string(style_of(g).dashes));
    }
    EXPECT_EQ(reds.size(), 3u);
    EXPECT_EQ(greys.size(), 3u);
    for (std::size_t i = 0; i < GROUP_COUNT; ++i) {
        const group_style& style = style_of(static_cast<airspace_group>(i));
        EXPECT_TRUE(points.insert(std::to_string(style.point_type)).second) << style.word;
        // A dash pattern fits a whole number of times into a TYP line bitmap of 32 pixels.
        int period = 0;
        for (std::size_t at = 0; at < style.dashes.size();) {
            std::size_t end = style.dashes.find(' ', at);
            if (end == std::string_view::npos) end = style.dashes.size();
            period += std::stoi(std::string(style.dashes.substr(at, end - at)));
            at = end + 1;
        }
        if (period > 0) {
            EXPECT_EQ(32 % period, 0) << style.word;
        }
    }
}

TEST(style_of, names_each_group_once_as_a_css_class) {
    std::set<std::string> words;
    for (std::size_t i = 0; i < GROUP_COUNT; ++i) {
        const group_style& style = style_of(static_cast<airspace_group>(i));
        const std::string word(style.word);
        EXPECT_EQ(word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << word;
        EXPECT_TRUE(words.insert(word).second) << word;
        EXPECT_FALSE(style.title.empty()) << word;
        const std::string colour(style.colour);
        EXPECT_EQ(colour.size(), 7u) << word;
        EXPECT_EQ(colour.find_first_not_of("#0123456789abcdef", 1), std::string::npos) << word;
    }
    // These names are the ones the style sheet, the README and the tests use.
    EXPECT_EQ(style_of(airspace_group::restricted).word, "restricted");
    EXPECT_EQ(style_of(airspace_group::controlled).word, "controlled");
    EXPECT_EQ(style_of(airspace_group::other).word, "other");
}

TEST(style_of, gives_each_group_a_line_type_that_no_device_routes_or_reads_as_a_height) {
    std::set<unsigned> types;
    for (std::size_t i = 0; i < GROUP_COUNT; ++i) {
        const auto group = static_cast<airspace_group>(i);
        const group_style& style = style_of(group);
        const unsigned type = style.line_type;
        EXPECT_TRUE(types.insert(type).second) << style.word;
        // Roads (0x01 to 0x13), trails and ferries (0x16, 0x1a, 0x1b) route; 0x20 to 0x25 are contours.
        EXPECT_FALSE(type <= 0x13 || type == 0x16 || type == 0x1a || type == 0x1b) << style.word;
        EXPECT_FALSE(type >= 0x20 && type <= 0x25) << style.word;
        EXPECT_LE(type, 0x3fu) << style.word;  // a standard type, which a device draws without a TYP file
        EXPECT_GE(style.line_width, 1) << style.word;
        // The night colour is the day colour at half its brightness.
        ASSERT_EQ(style.night_colour.size(), 7u) << style.word;
        for (std::size_t channel = 0; channel < 3; ++channel) {
            const int day = std::stoi(std::string(style.colour.substr(1 + 2 * channel, 2)), nullptr, 16);
            const int night = std::stoi(std::string(style.night_colour.substr(1 + 2 * channel, 2)), nullptr, 16);
            EXPECT_EQ(night, day / 2) << style.word;
        }
    }
    // The areas to keep out of are drawn widest.
    const std::uint8_t widest = style_of(airspace_group::restricted).line_width;
    EXPECT_EQ(style_of(airspace_group::prohibited).line_width, widest);
    EXPECT_EQ(style_of(airspace_group::danger).line_width, widest);
    for (std::size_t i = static_cast<std::size_t>(airspace_group::ctr); i < GROUP_COUNT; ++i) {
        EXPECT_LT(style_of(static_cast<airspace_group>(i)).line_width, widest);
    }
    EXPECT_EQ(style_of(airspace_group::prohibited).night_colour, "#4c0000");
}

TEST(is_class_or_type, knows_the_words_of_the_format_in_any_case) {
    for (const char* word : {"F", "g", "FIR", "uir", "TMZ", "Tra", "ATZ", "GP", " CTR ", "RESTRICTED"}) {
        EXPECT_TRUE(is_class_or_type(word)) << word;
    }
    for (const char* word : {"FRI", "other", "restricted x", ""}) EXPECT_FALSE(is_class_or_type(word)) << word;
}
