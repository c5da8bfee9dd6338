#include <gtest/gtest.h>

#include <string>

#include "common/record.h"

TEST(finish_record, trims_the_texts_builds_the_label_and_closes_the_outline) {
    conversion_state state;
    state.current_class = "C ";
    state.lower_limit = "FL65   ";
    state.upper_limit = "FL95";
    state.name = "TMA ONE";
    state.point_list = {{48.2, 17.1}, {48.1, 17.2}};
    ASSERT_TRUE(finish_record(state));
    EXPECT_EQ(state.finished.label, "C FL65 - TMA ONE");
    EXPECT_EQ(state.finished.airspace_class, "C");
    ASSERT_EQ(state.finished.points.size(), 3u);
    EXPECT_EQ(state.finished.points.back().latitude, 48.2);
    EXPECT_EQ(state.finished.points.back().longitude, 17.1);
    EXPECT_EQ(state.lower_limit, "FL65");  // trimmed in place

    // A record without a point has nothing to finish, and the last finished one stays.
    state.point_list.clear();
    state.name = "Other";
    EXPECT_FALSE(finish_record(state));
    EXPECT_EQ(state.finished.label, "C FL65 - TMA ONE");
}

TEST(expand_label, replaces_the_field_letters_in_either_case) {
    conversion_state state;
    state.current_class = "D";
    state.lower_limit = "GND";
    state.upper_limit = "FL95";
    state.name = "Zone";
    state.current_comment = "note";
    const struct {
        const char* label_template;
        const char* label;
    } cases[] = {
        {"c l - n", "D GND - Zone"},
        {"C L - N", "D GND - Zone"},
        {"[c] n: L-H", "[D] Zone: GND-FL95"},
        {"h/H #", "FL95/FL95 note"},
        {"#c#", "noteDnote"},
        {"", ""},
        {"ab xyz 123 ()", "ab xyz 123 ()"},  // every other character stands as it is
        {"\t\xE8", "\t\xE8"},
    };
    for (const auto& c : cases) {
        state.label_template = c.label_template;
        std::string label;
        expand_label(state, label);
        EXPECT_EQ(label, c.label) << c.label_template;
    }
}

TEST(expand_label, empty_fields_contribute_nothing) {
    conversion_state state;
    state.name = "Zone";
    std::string label;
    expand_label(state, label);
    EXPECT_EQ(label, "  - Zone");  // "c", blank, "l", blank, dash, blank, "n"
}

TEST(trim_trailing_spaces, removes_blanks_only) {
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"FL65   ", "FL65"}, {"   ", ""}, {"", ""}, {"  A", "  A"}, {"A\t", "A\t"}, {"A\t ", "A\t"}, {"A B ", "A B"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        trim_trailing_spaces(text);
        EXPECT_EQ(text, c.trimmed) << '"' << c.text << '"';
    }
}
