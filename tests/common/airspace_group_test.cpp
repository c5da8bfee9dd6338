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
