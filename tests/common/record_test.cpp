/*
 * Checks how a record gathered in a conversion_state becomes a finished_record, and the helpers
 * around that step. finish_record trims the texts, builds the label from them, closes the outline
 * and empties the state for the next record. The label comes either from a template of single
 * letters or from a format with fields in braces, which has to be parsed before it can be
 * expanded. The remaining tests work on outlines: cutting one where it crosses the 180 degree
 * meridian, and telling when its points all print as the same place.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/outline.h"
#include "common/record.h"

// The expected label shows two steps at work. The trailing blanks go before the texts are joined,
// or "R  " and "FL65   " would leave gaps in it, and the class UNC gives way to the type, so the
// label starts with R.
TEST(finish_record, trims_the_texts_builds_the_label_and_closes_the_outline) {
    conversion_state state;
    state.record_open = true;
    state.texts.airspace_class = "UNC ";
    state.texts.type = "R  ";
    state.texts.lower_limit = "FL65   ";
    state.texts.upper_limit = "FL95";
    state.texts.name = "TMA ONE";
    state.has_name = true;
    state.first_line = 3;
    state.name_line = 5;
    // The outline is given open. finish_record repeats the first point at the end, so two points
    // become three.
    state.point_list = {{48.2, 17.1}, {48.1, 17.2}};
    ASSERT_TRUE(finish_record(state));
    EXPECT_FALSE(state.record_open);
    EXPECT_EQ(state.finished.label, "R FL65 - TMA ONE");
    EXPECT_EQ(state.finished.texts.airspace_class, "UNC");
    EXPECT_EQ(state.finished.texts.lower_limit, "FL65");
    EXPECT_EQ(state.finished.group, airspace_group::restricted);
    EXPECT_EQ(state.finished.first_line, 3u);
    EXPECT_EQ(state.finished.name_line, 5u);
    ASSERT_EQ(state.finished.points.size(), 3u);
    EXPECT_EQ(state.finished.points.back().latitude, 48.2);
    EXPECT_EQ(state.finished.points.back().longitude, 17.1);
    // The record under assembly is empty again: nothing carries over to the next.
    EXPECT_EQ(state.texts.name, "");
    EXPECT_EQ(state.texts.type, "");
    EXPECT_EQ(point_count(state), 0u);

    // A record without a point has nothing to draw, but its texts are there for the warning.
    state.record_open = true;
    state.has_name = false;
    state.texts.name = "Other ";
    // The first call emptied the point list and no point was added since, hence false. The
    // finished record is filled all the same, with trimmed texts.
    EXPECT_FALSE(finish_record(state));
    EXPECT_EQ(state.finished.texts.name, "Other");
    EXPECT_EQ(state.finished.name_line, 0u);
    EXPECT_TRUE(state.finished.points.empty());
}

// Text put in for a letter is not expanded again: GND holds an N and "note" an n, and both come
// out unchanged.
TEST(expand_label, replaces_the_field_letters_in_either_case) {
    record_texts texts;
    texts.airspace_class = "D";
    texts.lower_limit = "GND";
    texts.upper_limit = "FL95";
    texts.name = "Zone";
    texts.comment = "note";
    texts.type = "CTR";  // not used: the class is neither empty nor UNC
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
        std::string label;
        expand_label(c.label_template, texts, label);
        EXPECT_EQ(label, c.label) << c.label_template;
    }
}

// Class and type are both empty here, so the type has nothing to give in place of the class
// either.
TEST(expand_label, empty_fields_contribute_nothing) {
    record_texts texts;
    texts.name = "Zone";
    std::string label;
    expand_label(DEFAULT_LABEL_TEMPLATE, texts, label);
    EXPECT_EQ(label, "  - Zone");  // "c", blank, "l", blank, dash, blank, "n"
}

// The class gives way to the type when it says nothing: empty, or UNC, in any case and with
// blanks and tabs around it; and only when the type holds more than blanks and tabs.
TEST(label_class, gives_the_type_for_an_empty_or_unclassified_class) {
    // Blanks and tabs are ignored only when deciding between the two texts. The chosen one comes
    // back as written, so " Q" and " D" keep their leading blank.
    const struct {
        const char* airspace_class;
        const char* type;
        const char* shown;
    } cases[] = {
        {"UNC", "R", "R"},     {"", "R", "R"},         {" unc\t", "P", "P"},  {"Unc", " Q", " Q"},
        {"\t", "GSEC", "GSEC"}, {"UNC", "", "UNC"},    {"UNC", " \t ", "UNC"}, {"", "", ""},
        {"D", "CTR", "D"},     {"UNCL", "R", "UNCL"},  {"UN C", "R", "UN C"}, {" D", "TMA", " D"},
    };
    for (const auto& c : cases) {
        record_texts texts;
        texts.airspace_class = c.airspace_class;
        texts.type = c.type;
        EXPECT_EQ(label_class(texts), c.shown) << '"' << c.airspace_class << "\" \"" << c.type << '"';
    }
}

// Trimming works in place from the end and stops at the first character that is not a blank. A tab
// stops it too: "A\t " loses its blank but keeps the tab.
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

namespace {

// Repeats the first point at the end, as finish_record does for a real record. The list must not
// be empty, because front() needs an element.
finished_record closed_outline(std::vector<geo_point> points) {
    finished_record record;
    points.push_back(points.front());
    record.points = std::move(points);
    return record;
}

}  // namespace

TEST(cut_at_antimeridian, leaves_an_outline_that_crosses_nowhere_as_it_is) {
    finished_record record = closed_outline({{10.0, 179.9}, {11.0, 179.0}, {12.0, 1.0}});  // 178.9 degrees apart at most
    const std::vector<geo_point> before = record.points;
    cut_at_antimeridian(record);
    EXPECT_TRUE(record.pieces.empty());
    ASSERT_EQ(record.points.size(), before.size());
    // An empty pieces list stands for one piece that covers the whole outline, here points 0 up to
    // but not including 4.
    EXPECT_EQ(piece_count(record), 1u);
    EXPECT_EQ(piece_of(record, 0).end, before.size());
}

// The edges to longitude 0 and back span about 90 degrees, so only the first edge decides. It
// spans 180 degrees in one outline and slightly more in the other.
TEST(cut_at_antimeridian, cuts_only_where_two_points_lie_more_than_half_a_turn_apart) {
    // 090 E to 090 W is half a turn exactly, either way round the globe: no cut.
    finished_record half = closed_outline({{10.0, 90.0}, {11.0, -90.0}, {12.0, 0.0}});
    cut_at_antimeridian(half);
    EXPECT_TRUE(half.pieces.empty());
    // 090:00:00.1 W is a tenth of a second past it: cut.
    finished_record past = closed_outline({{10.0, 90.0}, {11.0, -(90.0 + 0.1 / 3600.0)}, {12.0, 0.0}});
    cut_at_antimeridian(past);
    EXPECT_FALSE(past.pieces.empty());
}

// Each crossing adds two points, one on either side of the meridian. With two crossings the four
// points of the closed outline become eight, in pieces of 2, 3 and 3.
TEST(cut_at_antimeridian, ends_each_piece_on_the_meridian_of_its_side) {
    // From 170 E to 160 W is 30 degrees across 180: a third of the way, at latitude 11 (10 + 1/3 of 3).
    finished_record record = closed_outline({{10.0, 170.0}, {13.0, -160.0}, {13.0, 170.0}});
    cut_at_antimeridian(record);
    ASSERT_EQ(record.pieces.size(), 3u);
    // A piece is a range of indexes into record.points, with end one past its last point.
    const auto piece = [&](std::size_t i) {
        return std::vector<geo_point>(record.points.begin() + static_cast<std::ptrdiff_t>(record.pieces[i].first),
                                      record.points.begin() + static_cast<std::ptrdiff_t>(record.pieces[i].end));
    };
    ASSERT_EQ(piece(0).size(), 2u);
    // The longitude is compared exactly, since a piece has to end on the meridian itself. The
    // latitude is interpolated and may differ by rounding.
    EXPECT_EQ(piece(0)[1].longitude, 180.0);
    EXPECT_DOUBLE_EQ(piece(0)[1].latitude, 11.0);
    ASSERT_EQ(piece(1).size(), 3u);  // (11, -180), q, then back across at latitude 13
    EXPECT_EQ(piece(1)[0].longitude, -180.0);
    EXPECT_DOUBLE_EQ(piece(1)[0].latitude, 11.0);
    EXPECT_EQ(piece(1)[2].longitude, -180.0);
    EXPECT_EQ(piece(1)[2].latitude, 13.0);
    ASSERT_EQ(piece(2).size(), 3u);  // (13, 180), (13, 170) and the closing point, not joined to the first
    EXPECT_EQ(piece(2)[0].longitude, 180.0);
    EXPECT_EQ(piece(2)[2].longitude, 170.0);
}

// The two longitudes differ by 360 degrees, which by the distance alone would call for a cut. Both
// name the same meridian, so nothing is crossed and no point is added.
TEST(cut_at_antimeridian, keeps_an_outline_that_lies_on_the_meridian_alone_whole) {
    finished_record record = closed_outline({{10.0, 180.0}, {11.0, -180.0}});
    cut_at_antimeridian(record);
    EXPECT_TRUE(record.pieces.empty());
    EXPECT_EQ(record.points.size(), 3u);
}

// Points are compared after rounding to five decimals, and one that differs anywhere in the list
// is enough for false. An empty list is not a single point.
TEST(is_single_point, compares_points_as_the_map_writes_them) {
    const struct {
        std::vector<geo_point> points;
        bool single;
    } cases[] = {
        {{{48.0, 17.0}, {48.0, 17.0}}, true},
        {{{48.0, 17.0}, {48.000004, 16.999996}, {48.0, 17.0}}, true},   // both print 48.00000,17.00000
        {{{48.0, 17.0}, {48.000006, 17.0}, {48.0, 17.0}}, false},       // 48.00001
        {{{48.0, 17.0}, {48.0, 17.0}, {48.0, 17.00001}}, false},
        {{{48.0, 17.0}, {49.0, 17.0}}, false},
        {{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_single_point(c.points), c.single) << c.points.size();
}

// A doubled brace stands for one literal brace. "{{{name}}}" therefore reads as a literal brace,
// the field, and another literal brace, which gives {Zone}. An empty format is valid: given is set
// and the label is empty.
TEST(parse_label_format, names_every_field_in_braces) {
    record_texts texts;
    texts.airspace_class = "UNC";
    texts.type = "R";
    texts.name = "Zone";
    texts.lower_limit = "GND";
    texts.upper_limit = "FL95";
    texts.comment = "note";
    texts.frequency = "123.500";
    texts.callsign = "Info";
    texts.code = "7000";
    texts.id = "R12";
    const struct {
        const char* format;
        const char* label;
    } cases[] = {
        {"{class} {lower} - {name}", "R GND - Zone"},  // {class} is the template's c
        {"{type}|{upper}|{comment}", "R|FL95|note"},
        {"{frequency} {callsign} {code} {id}", "123.500 Info 7000 R12"},
        {"{{name}} {{{name}}}", "{name} {Zone}"},
        {"c l h n #", "c l h n #"},  // letters stand as they are
        {"", ""},
        {"}}{{", "}{"},
    };
    for (const auto& c : cases) {
        label_format format;
        std::string unknown;
        ASSERT_EQ(parse_label_format(c.format, format, unknown), label_format_error::none) << c.format;
        EXPECT_TRUE(format.given);
        std::string label;
        expand_label_format(format, texts, label);
        EXPECT_EQ(label, c.label) << c.format;
    }
}

// Field names must match exactly, in case and without blanks. An unknown field is reported with
// its braces, while an unmatched brace leaves the text empty. In "{{name}" the first two braces
// make a literal one, so the last stands alone.
TEST(parse_label_format, refuses_unknown_fields_and_lone_braces) {
    const struct {
        const char* format;
        label_format_error error;
        const char* unknown;
    } cases[] = {
        {"{name} {height}", label_format_error::unknown_field, "{height}"},
        {"{NAME}", label_format_error::unknown_field, "{NAME}"},
        {"{}", label_format_error::unknown_field, "{}"},
        {"{ name}", label_format_error::unknown_field, "{ name}"},
        {"{name", label_format_error::unmatched_brace, ""},
        {"name}", label_format_error::unmatched_brace, ""},
        {"{{name}", label_format_error::unmatched_brace, ""},
    };
    for (const auto& c : cases) {
        label_format format;
        std::string unknown;
        EXPECT_EQ(parse_label_format(c.format, format, unknown), c.error) << c.format;
        EXPECT_EQ(unknown, c.unknown) << c.format;
    }
}

// The label is cut first and loses its trailing blanks afterwards, so it can end up shorter than
// the length. "Zone   one" cut to 7 is "Zone" and three blanks, which leaves "Zone"; "   Zone" cut
// to 2 leaves nothing.
TEST(finish_record, cuts_the_label_to_its_length_without_the_blanks_before_the_cut) {
    const struct {
        const char* name;
        std::size_t length;
        const char* label;
    } cases[] = {
        {"Zone one", 0, "Zone one"},    // no limit
        {"Zone one", 8, "Zone one"},    // fits exactly
        {"Zone one", 100, "Zone one"},
        {"Zone one", 6, "Zone o"},
        {"Zone one", 5, "Zone"},        // the cut ends in a blank
        {"Zone   one", 7, "Zone"},
        {"Zone\t one", 6, "Zone\t"},    // tabs stay, as in the texts
        {"   Zone", 2, ""},
    };
    for (const auto& c : cases) {
        conversion_state state;
        std::string unknown;
        parse_label_format("{name}", state.label_fields, unknown);
        state.label_length = c.length;
        state.record_open = true;
        state.texts.name = c.name;
        // One point is enough for finish_record to return true; without it the record would have
        // nothing to draw.
        state.point_list = {{48.0, 17.0}};
        ASSERT_TRUE(finish_record(state));
        EXPECT_EQ(state.finished.label, c.label) << c.name << " " << c.length;
    }
    // A label exactly as long as the length is not cut, so its trailing blank stays.
    conversion_state state;
    std::string unknown;
    // The blank at the end belongs to the format, not to a text, so trimming the texts does not
    // remove it. The label has 8 + 1 = 9 characters.
    parse_label_format("{name} ", state.label_fields, unknown);
    state.label_length = 9;
    state.record_open = true;
    state.texts.name = "Zone one";
    state.point_list = {{48.0, 17.0}};
    ASSERT_TRUE(finish_record(state));
    EXPECT_EQ(state.finished.label, "Zone one ");
}
