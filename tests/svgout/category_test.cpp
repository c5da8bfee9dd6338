/*
 * Checks how the class text of an airspace selects its chart category, and the word, title and
 * colour that go with each category. The first test is a table of class texts, including near
 * misses that must fall back to other. The second walks through the whole enumeration by number,
 * then pins a few words by their exact spelling.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "svgout/category.h"

// The class has to match as a whole word once outer blanks are cut and case is ignored: "\t ctr "
// is CTR, but "CT" and "GSECX" are other.
TEST(category_of_class, follows_the_chart_groups) {
    const struct {
        const char* airspace_class;
        category expected;
    } cases[] = {
        {"P", category::prohibited},   {"R", category::restricted},   {"Q", category::danger},
        {"CTR", category::ctr},        {"TMA", category::tma},        {"CTA", category::tma},
        {"A", category::controlled},   {"B", category::controlled},   {"C", category::controlled},
        {"D", category::controlled},   {"E", category::controlled},   {"F", category::uncontrolled},
        {"G", category::uncontrolled}, {"W", category::gliding},      {"GP", category::gliding},
        {"GS", category::gliding},     {"GSEC", category::gliding},   {"RMZ", category::mandatory},
        {"TMZ", category::mandatory},  {"FIR", category::fir},        {"UNC", category::other},
        {"UNK", category::other},      {"", category::other},         {"   ", category::other},
        // Blanks and tabs around the class and the case of its letters do not count.
        {" UNC", category::other},     {"  D", category::controlled}, {"R\t", category::restricted},
        {"\t ctr ", category::ctr},    {"gsec", category::gliding},   {"Rmz", category::mandatory},
        // Anything else is other: near misses, longer words, blanks inside.
        {"RR", category::other},       {"CT", category::other},       {"GSECX", category::other},
        {"C D", category::other},      {"H", category::other},        {"R1", category::other},
        {"\xC8", category::other},
    };
    // The quotes in the message make blanks around a failing class visible.
    for (const auto& c : cases) EXPECT_EQ(category_of_class(c.airspace_class), c.expected) << '"' << c.airspace_class << '"';
}

TEST(category_word, names_each_category_once_as_a_css_class) {
    std::set<std::string> words;
    // Relies on the categories being numbered from 0 to CATEGORY_COUNT - 1 without gaps.
    for (std::size_t i = 0; i < CATEGORY_COUNT; ++i) {
        const auto c = static_cast<category>(i);
        const std::string word(category_word(c));
        EXPECT_EQ(word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << word;
        // insert reports false for a word already in the set, which would mean two categories
        // sharing one CSS class.
        EXPECT_TRUE(words.insert(word).second) << word;
        EXPECT_FALSE(category_title(c).empty()) << word;
        const std::string colour(category_colour(c));
        // Seven characters is the length of # with six hex digits; the search below starts after
        // the first.
        EXPECT_EQ(colour.size(), 7u) << word;
        EXPECT_EQ(colour.find_first_not_of("#0123456789abcdef", 1), std::string::npos) << word;
    }
    // These names are the ones the style sheet, the README and the tests use.
    EXPECT_EQ(category_word(category::restricted), "restricted");
    EXPECT_EQ(category_word(category::controlled), "controlled");
    EXPECT_EQ(category_word(category::other), "other");
}
