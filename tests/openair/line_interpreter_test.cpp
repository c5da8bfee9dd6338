#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/shapes.h"
#include "openair/line_interpreter.h"

namespace {

struct interpreter {
    conversion_state state;
    line_outcome last;
    void lines(std::initializer_list<std::string> input) {
        for (const std::string_view line : input) last = interpret_line(state, line);
    }
};

}  // namespace

TEST(comment_text, cuts_six_characters_from_the_end_and_blanks_from_the_start) {
    const struct {
        const char* line;
        const char* comment;
    } cases[] = {
        {"*## Ab12345", "A"},
        {"*## 123456", ""},           // ten characters: nothing left
        {"*## 1", ""}, {"*## 12", ""}, {"*## 123", ""}, {"*## 12345", ""},  // six to nine
        {"*## TMA ONE ##*  ", "TMA ONE"},
        {"*##   Zone123456", "Zone"},  // leading blanks go
        {"*## \tZone123456", "\tZone"}, // tabs stay
        {"*##\tZone123456", "Zone"},    // position 3 is skipped unexamined
        {"*##          ", ""},          // only blanks
    };
    for (const auto& c : cases) EXPECT_EQ(comment_text(c.line), c.comment) << '"' << c.line << '"';
}

TEST(interpret_line, reads_the_v_line_at_fixed_positions) {
    const struct {
        const char* line;
        int direction;
        line_status status;
    } directions[] = {
        {"V D=+", -1, line_status::applied},  {"V D=-", 1, line_status::applied},
        {"V d=+", -1, line_status::applied},  {"V D=-;", 1, line_status::applied},  // the rest is not read
        {"V\tD=+", -1, line_status::applied},
        {"V D= +", 7, line_status::direction_not_understood}, {"V D=x", 7, line_status::direction_not_understood},
        {"V D=", 7, line_status::too_short},
        {"V  D=+", 7, line_status::unknown_variable},  // a blank at the sub-key position
        {"V Q=+", 7, line_status::unknown_variable},
        {"V W=+", 7, line_status::applied}, {"V z=+", 7, line_status::applied},  // airway width, altitude
    };
    for (const auto& c : directions) {
        interpreter t;
        t.lines({"AN Zone"});
        t.state.direction = 7;
        t.lines({c.line});
        EXPECT_EQ(t.state.direction, c.direction) << c.line;
        EXPECT_EQ(t.last.status, c.status) << c.line;
    }
    interpreter t;
    t.lines({"V X=48:10:00 N 017:05:00 E"});
    EXPECT_EQ(t.state.centre.latitude, 48.166666666666664);
    t.lines({"V x= 48:00:00 S 017:00:00 W "});
    EXPECT_EQ(t.state.centre.latitude, -48.0);
    EXPECT_EQ(t.state.centre.longitude, -17.0);
    t.lines({"V X=48:00:00 S"});
    EXPECT_EQ(t.last.status, line_status::coordinates_not_understood);
    t.lines({"V X=91:00:00 N 017:00:00 E"});
    EXPECT_EQ(t.last.status, line_status::point_off_globe);
    EXPECT_EQ(t.state.centre.latitude, -48.0);
}

// Each line after "AN Zone": what it changes (one field, or none) and its status.
TEST(interpret_line, matches_whole_keywords_case_sensitively) {
    enum class field { none, klass, comment, lower, upper, points };
    const struct {
        const char* line;
        line_status status;
        field changed;
        const char* value;  // the changed field's new value; for points, their number
    } cases[] = {
        {"AC D", line_status::applied, field::klass, "D"},
        {"ac D", line_status::unknown_keyword, field::none, ""},
        {"AC:D", line_status::unknown_keyword, field::none, ""},
        {"ACD", line_status::unknown_keyword, field::none, ""},
        {"AC", line_status::applied, field::klass, ""},  // an empty class
        {"*## kept123456", line_status::applied, field::comment, "kept"},
        {"*##text", line_status::applied, field::none, ""},  // a comment line of another kind
        {"*## ", line_status::applied, field::none, ""},
        {"* plain comment", line_status::applied, field::none, ""},
        {"DP 48:00:00 N 017:00:00 E", line_status::applied, field::points, "1"},
        {"dp 48:00:00 N 017:00:00 E", line_status::unknown_keyword, field::none, ""},
        {"DP48:00:00 N 017:00:00 E", line_status::unknown_keyword, field::none, ""},
        {"  DP 48:00:00 N 017:00:00 E", line_status::indented, field::none, ""},
        {" AN X", line_status::indented, field::none, ""},
        {"DP", line_status::too_short, field::none, ""},
        {"DP ", line_status::too_short, field::none, ""},
        {"DP 1", line_status::coordinates_not_understood, field::none, ""},
        {"DC", line_status::too_short, field::none, ""},
        {"DB ", line_status::too_short, field::none, ""},
        {"DA", line_status::too_short, field::none, ""},
        {"XX", line_status::unknown_keyword, field::none, ""},
        {"DY 48:00:00 N 017:00:00 E", line_status::applied, field::none, ""},
        {"AT 48:00:00 N 017:00:00 E", line_status::applied, field::none, ""},
        {"SP 0,1,0,0,0", line_status::applied, field::none, ""},
        {"", line_status::applied, field::none, ""},
        {" \t ", line_status::applied, field::none, ""},
        {"AL", line_status::applied, field::none, ""},
        {"AH ", line_status::applied, field::none, ""},  // shorter than four characters
        {"AL\tGND", line_status::applied, field::lower, "GND"},
        {"AH  FL95", line_status::applied, field::upper, " FL95"},  // leading blanks stay
    };
    for (const auto& c : cases) {
        interpreter t;
        t.lines({"AN Zone"});
        t.lines({c.line});
        const auto expect = [&](field f, const std::string& actual) {
            EXPECT_EQ(actual, c.changed == f ? c.value : "") << '"' << c.line << '"';
        };
        expect(field::klass, t.state.texts.airspace_class);
        expect(field::comment, t.state.texts.comment);
        expect(field::lower, t.state.texts.lower_limit);
        expect(field::upper, t.state.texts.upper_limit);
        expect(field::points, point_count(t.state) == 0 ? "" : std::to_string(point_count(t.state)));
        EXPECT_EQ(t.state.texts.name, "Zone") << '"' << c.line << '"';
        EXPECT_EQ(t.last.ended, record_end::none) << '"' << c.line << '"';
        EXPECT_EQ(t.last.status, c.status) << '"' << c.line << '"';
    }
    // The other keywords of OpenAir and its extensions that shape nothing are read in silence.
    for (const char* keyword : {"AT", "AY", "AF", "AG", "AA", "AX", "AI", "AR", "SP", "SB", "DY", "TO", "TC"}) {
        interpreter t;
        t.lines({std::string(keyword) + " x"});
        EXPECT_EQ(t.last.status, line_status::applied) << keyword;
        t.lines({std::string(keyword) + "x"});
        EXPECT_EQ(t.last.status, line_status::unknown_keyword) << keyword;
    }
}

// Where records end, line by line: what each line reports of the record open before it.
TEST(interpret_line, starts_a_record_where_its_header_starts) {
    const record_end N = record_end::none, F = record_end::finished, E = record_end::empty, V = record_end::values_only;
    const struct {
        const char* line;
        record_end ended;
    } lines[] = {
        {"AL pre", N},                          // opens the first record: no header needs an AN first
        {"DP 48:00:00 N 017:00:00 E", N},
        {"AN After", F},                        // a header after a shape: the first record had a point
        {"AC D", N},                            // AN before AC: still one record
        {"AL GND", N},
        {"AC C", E},                            // a second AC: After had a name and no point
        {"AN Two", N},
        {"AN Three", E},                        // a second AN: Two had no point
        {"DP 48:00:00 N 017:00:00 E", N},
        {"DP 1", N},                            // not understood: changes nothing
        {"V X=48:00:00 N 017:00:00 E", N},      // V and shape lines never start a record
        {"DC 1", N},
        {"* plain comment", N},
        {"SP 0,1,0,0,0", N},
        {"AL x", F},                            // Three ends with its points
        {"AY", N},                              // too short: changes nothing, ends nothing
        {"DY 48:00:00 N 017:00:00 E", N},       // an airway point is a shape line too
        {"*## note123456", V},                  // ...so this comment ends a record of values, no name and no point
        {"AC", N},                              // a bare AC is a class
        {"AC", V},                              // ...and so is the second, which ends the comment's record
        {"AC", N},                              // ...and the third, which ends a record of nothing
    };
    interpreter t;
    std::size_t number = 0;
    for (const auto& c : lines) {
        t.state.line_number = ++number;
        t.lines({c.line});
        EXPECT_EQ(t.last.ended, c.ended) << number << ": " << c.line;
    }
    EXPECT_EQ(finish_input(t.state), record_end::none);
    EXPECT_EQ(finish_input(t.state), record_end::none);  // nothing is open any more
}

// Each record keeps its own values: nothing lags behind and nothing carries over.
TEST(interpret_line, gives_each_record_its_own_values) {
    interpreter t;
    t.state.label_template = "c|l|h|n|#";
    t.lines({"AC R", "AL GND", "AH FL95", "V D=-", "*## first123456", "AN ONE", "AY P", "AF 123.45", "AG Tower",
             "AX 7000", "AI ID1", "AA always", "AY Q", "V X=48:00:00 N 017:00:00 E",
             "DB 48:06:00 N 017:00:00 E,48:00:00 N 017:09:00 E"});
    EXPECT_EQ(point_count(t.state), 77u);  // counter-clockwise: V D=- before AN still counts
    t.state.line_number = 16;
    t.lines({"AC Q"});
    ASSERT_EQ(t.last.ended, record_end::finished);
    const finished_record& one = t.state.finished;
    EXPECT_EQ(one.label, "R|GND|FL95|ONE|first");
    EXPECT_EQ(one.texts.type, "Q");  // the last AY counts
    EXPECT_EQ(one.texts.frequency, "123.45");
    EXPECT_EQ(one.texts.callsign, "Tower");
    EXPECT_EQ(one.texts.code, "7000");
    EXPECT_EQ(one.texts.id, "ID1");
    EXPECT_EQ(one.texts.activation, "always");
    EXPECT_EQ(one.group, airspace_group::danger);  // by its type
    t.lines({"AN TWO", "V X=48:00:00 N 017:00:00 E", "DB 48:06:00 N 017:00:00 E,48:00:00 N 017:09:00 E"});
    EXPECT_EQ(point_count(t.state), 26u);  // clockwise again
    EXPECT_EQ(finish_input(t.state), record_end::finished);
    EXPECT_EQ(t.state.finished.label, "Q|||TWO|");
    EXPECT_EQ(t.state.finished.first_line, 16u);
    EXPECT_EQ(t.state.finished.texts.type, "");
}

TEST(interpret_line, draws_circles_and_arcs_only_around_a_centre_of_their_own_record) {
    for (const char* shape : {"DC 1", "DB 48:06:00 N 017:00:00 E,48:00:00 N 017:09:00 E", "DA 5,0,90"}) {
        interpreter t;
        t.lines({shape});
        EXPECT_EQ(t.last.status, line_status::no_centre) << shape;
        EXPECT_FALSE(t.state.record_open) << shape;  // it opened nothing
        t.lines({"AN One", "V X=48:00:00 N 017:00:00 E", "DP 48:00:00 N 017:00:00 E", "AN Two", shape});
        EXPECT_EQ(t.last.status, line_status::no_centre) << shape;  // One's centre is not Two's
        EXPECT_EQ(point_count(t.state), 0u) << shape;
        t.lines({"V X=48:00:00 N 017:00:00 E", shape});
        EXPECT_EQ(t.last.status, line_status::applied) << shape;
        EXPECT_GT(point_count(t.state), 1u) << shape;
    }
}

// Every line that is not understood changes nothing, shapes included: no infinity, and no point
// beyond a pole or the antimeridian, reaches the map.
TEST(interpret_line, a_line_not_understood_changes_nothing) {
    // Numbers without an exponent beyond the range of a double, and one within it that is not in
    // metres.
    const std::string huge = "1" + std::string(400, '0');
    const std::string e305 = "1" + std::string(305, '0');
    const struct {
        const char* centre;  // the V X= line before it
        std::string line;
        line_status status;
    } cases[] = {
        {"V X=48:00:00 N 017:00:00 E", "DC " + huge, line_status::radius_too_large},
        {"V X=48:00:00 N 017:00:00 E", "DC " + e305, line_status::radius_too_large},  // in nautical miles
        {"V X=48:00:00 N 017:00:00 E", "DC -" + huge, line_status::radius_not_positive},
        {"V X=48:00:00 N 017:00:00 E", "DC 0", line_status::radius_not_positive},
        {"V X=48:00:00 N 017:00:00 E", "DC -3", line_status::radius_not_positive},
        {"V X=48:00:00 N 017:00:00 E", "DC abc", line_status::no_radius},
        {"V X=48:00:00 N 017:00:00 E", "DC inf", line_status::no_radius},
        {"V X=48:00:00 N 017:00:00 E", "DC  .", line_status::no_radius},
        {"V X=89:59:00 N 017:00:00 E", "DC 2", line_status::circle_off_globe},  // runs beyond the pole
        {"V X=48:00:00 N 017:00:00 E", "DP 1e999:00:00 N 017:00:00 E", line_status::coordinates_not_understood},
        {"V X=48:00:00 N 017:00:00 E", "DP 48:00:00 N 017:00:00", line_status::coordinates_not_understood},
        {"V X=48:00:00 N 017:00:00 E", "DP 48:00:00 N 1e400:00:00 E", line_status::coordinates_not_understood},
        {"V X=48:00:00 N 017:00:00 E", "V X=1e400:00:00 N 017:00:00 E", line_status::coordinates_not_understood},
        {"V X=48:00:00 N 017:00:00 E", "DB 48:00:00 N 1e308:00:00 E, 48:00:00 N -1e308:00:00 E",
         line_status::first_point_not_understood},
        {"V X=90:00:00 N 017:00:00 E", "DC " + std::string("1") + std::string(300, '0'), line_status::circle_off_globe},
        {"V X=48:00:00 N 017:00:00 E", "DP 90:00:01 N 017:00:00 E", line_status::point_off_globe},
        {"V X=48:00:00 N 017:00:00 E", "DP 48:00:00 N 181:00:00 W", line_status::point_off_globe},
        {"V X=48:00:00 N 017:00:00 E", "DB 48:10:00 N 017:00:00 E 48:00:00 N 017:10:00 E", line_status::no_comma},
        {"V X=48:00:00 N 017:00:00 E", "DB ,48:00:00 N 017:10:00 E", line_status::first_point_not_understood},
        {"V X=48:00:00 N 017:00:00 E", "DB 95:00:00 N 017:00:00 E, 48:00:00 N 017:10:00 E", line_status::first_point_off_globe},
        {"V X=48:00:00 N 017:00:00 E", "DB 48:10:00 N 017:00:00 E, 48 N", line_status::second_point_not_understood},
        {"V X=48:00:00 N 017:00:00 E", "DB 48:10:00 N 017:00:00 E, 48:00:00 N 190:00:00 E", line_status::second_point_off_globe},
        // Counter-clockwise from north-east to north-west of the centre at about 2.5 km: across the pole.
        {"V X=89:59:00 N 017:00:00 E", "DB 89:59:57 N 071:40:00 E, 89:59:57 N 037:40:00 W", line_status::arc_off_globe},
        {"V X=48:00:00 N 017:00:00 E", "DA 5,0", line_status::too_few_values},
        {"V X=48:00:00 N 017:00:00 E", "DA 5 0 90", line_status::too_few_values},
        {"V X=48:00:00 N 017:00:00 E", "DA ,0,90", line_status::no_radius},
        {"V X=48:00:00 N 017:00:00 E", "DA 5,,90", line_status::no_start_bearing},
        {"V X=48:00:00 N 017:00:00 E", "DA 5,0,east", line_status::no_end_bearing},
        {"V X=48:00:00 N 017:00:00 E", "DA 0,0,90", line_status::radius_not_positive},
        {"V X=48:00:00 N 017:00:00 E", "DA -5,0,90", line_status::radius_not_positive},
        {"V X=48:00:00 N 017:00:00 E", "DA " + huge + ",0,90", line_status::radius_too_large},
        {"V X=48:00:00 N 017:00:00 E", "DA 5," + huge + ",90", line_status::bearing_too_large},
        {"V X=48:00:00 N 017:00:00 E", "DA 5,0,-" + huge, line_status::bearing_too_large},
        {"V X=89:59:00 N 017:00:00 E", "DA 2,0,90", line_status::arc_off_globe},
        {"V W=2", "DC 2", line_status::no_centre},
        {"V W=2", "DB 48:10:00 N 017:00:00 E, 48:00:00 N 017:10:00 E", line_status::no_centre},
        {"V W=2", "DA 5,0,90", line_status::no_centre},
    };
    for (const auto& c : cases) {
        interpreter t;
        t.lines({"AN Zone", c.centre, "V D=-", "DB 48:10:00 N 017:00:00 E, 48:00:00 N 017:10:00 E", "DC 1"});
        const conversion_state before = t.state;
        t.lines({c.line});
        EXPECT_EQ(t.last.status, c.status) << c.line;
        EXPECT_EQ(point_count(t.state), point_count(before)) << c.line;
        EXPECT_EQ(t.state.radius_m, before.radius_m) << c.line;
        EXPECT_EQ(t.state.arc_start.latitude, before.arc_start.latitude) << c.line;
        EXPECT_EQ(t.state.arc_end.longitude, before.arc_end.longitude) << c.line;
        EXPECT_EQ(t.state.centre.latitude, before.centre.latitude) << c.line;
        EXPECT_EQ(t.state.direction, before.direction) << c.line;
    }
}

TEST(interpret_line, takes_points_on_the_edges_of_the_globe) {
    interpreter t;
    t.lines({"AN Zone", "DP 90:00:00 N 180:00:00 W", "DP 90:00:00 S 180:00:00 E"});
    EXPECT_EQ(t.last.status, line_status::applied);
    ASSERT_EQ(point_count(t.state), 2u);
    EXPECT_EQ(t.state.point_list[0].longitude, -180.0);
    EXPECT_EQ(t.state.point_list[1].latitude, -90.0);
}

// Each DC or DA line after "V X=48:00:00 N 017:00:00 E": the radius it draws, in metres, and its
// first bearing, or the reason it changes nothing.
TEST(interpret_line, reads_dc_and_da_values_whole) {
    const struct {
        const char* line;
        line_status status;
        double radius_m;
    } cases[] = {
        {"DC 2.5", line_status::applied, 4630.0},
        {"DC 1 *NM", line_status::applied, 1852.0},
        {"DC 2NM", line_status::applied, 3704.0},
        {"DC 2 nm  * two miles", line_status::applied, 3704.0},
        {"DC\t+.5\t", line_status::applied, 926.0},
        {"DC 007", line_status::applied, 12964.0},
        {"DC 2,5", line_status::radius_not_understood, 0.0},  // a decimal comma
        {"DC 5km", line_status::radius_not_understood, 0.0},
        {"DC 1.5.2", line_status::radius_not_understood, 0.0},
        {"DC 2 Nm", line_status::radius_not_understood, 0.0},
        {"DC 2 NM 3", line_status::radius_not_understood, 0.0},
        {"DC 1e1", line_status::radius_not_understood, 0.0},  // no exponent
        {"DC 0x10", line_status::radius_not_understood, 0.0},  // no hex
        {"DC 2.", line_status::radius_not_understood, 0.0},
        {"DC - 2", line_status::radius_not_understood, 0.0},
        {"DC inf", line_status::no_radius, 0.0},
        {"DC NM", line_status::no_radius, 0.0},
        {"DC -2", line_status::radius_not_positive, 0.0},
        {"DA 4.5, 17.071185, 42.995148", line_status::applied, 4.5 * 1852.0},
        {"DA 2.5 , -45 , 405 * a sector, west", line_status::applied, 2.5 * 1852.0},  // commas in the comment
        {"DA +1,+90,180", line_status::applied, 1852.0},
        {"DA 2,5,10,90", line_status::too_many_values, 0.0},
        {"DA 2,5,10 ,90", line_status::too_many_values, 0.0},
        {"DA 2,5,10 90", line_status::bearing_not_understood, 0.0},
        {"DA 2,5,10 ; note", line_status::bearing_not_understood, 0.0},
        {"DA 2,5 deg,10", line_status::bearing_not_understood, 0.0},
        {"DA 2,1e1,10", line_status::bearing_not_understood, 0.0},
        {"DA 2NM,0,90", line_status::radius_not_understood, 0.0},  // DA's radius takes no unit
        {"DA 2 *,0,90", line_status::radius_not_understood, 0.0},
        {"DA 2,5", line_status::too_few_values, 0.0},
        {"DA ,0,90", line_status::no_radius, 0.0},
        {"DA 2,,90", line_status::no_start_bearing, 0.0},
        {"DA 2,0, east", line_status::no_end_bearing, 0.0},
    };
    for (const auto& c : cases) {
        interpreter t;
        t.lines({"AN Zone", "V X=48:00:00 N 017:00:00 E", c.line});
        EXPECT_EQ(t.last.status, c.status) << c.line;
        if (c.status != line_status::applied) {
            EXPECT_EQ(point_count(t.state), 0u) << c.line;
        } else if (c.line[1] == 'C') {
            EXPECT_EQ(t.state.radius_m, c.radius_m) << c.line;
            EXPECT_EQ(point_count(t.state), 101u) << c.line;
        } else {
            // A DA arc's radius is measured again from its start point.
            EXPECT_NEAR(t.state.radius_m, c.radius_m, 1e-3) << c.line;
        }
    }
    // The values keep their exact bits: the same arc as the geometry draws for the numbers.
    interpreter t;
    t.lines({"AN Zone", "V X=48:00:00 N 017:00:00 E", "DA 2.5 , -45 , 405 * a sector, west"});
    conversion_state expected;
    expected.centre = t.state.centre;
    expected.direction = -1;
    add_bearing_arc(expected, 2.5 * 1852.0, 315.0, 45.0);  // the bearings within one turn
    ASSERT_EQ(point_count(t.state), point_count(expected));
    EXPECT_EQ(t.state.point_list.back().longitude, expected.point_list.back().longitude);
}

// A DB arc follows its start point's distance; an end point more than 5% of the larger distance
// off it is drawn all the same, and said.
TEST(interpret_line, says_when_a_db_end_lies_off_the_start_circle) {
    const struct {
        const char* line;
        line_status status;
    } cases[] = {
        {"DB 48:05:00 N 017:00:00 E, 48:00:00 N 017:15:00 E", line_status::arc_ends_disagree},  // 10.04 against 5 NM
        {"DB 48:05:00 N 017:00:00 E, 48:00:00 N 017:07:50 E", line_status::applied},           // 5.24 NM: within 5%
        {"DB 48:05:00 N 017:00:00 E, 48:00:00 N 017:07:10 E", line_status::applied},           // 4.80 NM
        {"DB 48:05:00 N 017:00:00 E, 48:00:00 N 017:07:04 E", line_status::arc_ends_disagree},  // 4.73 NM: 5.4% off
        {"DB 48:05:00 N 017:00:00 E, 48:00:00 N 017:06:30 E", line_status::arc_ends_disagree},  // 4.35 NM
        {"DB 48:05:00 N 017:00:00 E, 48:00:00 N 017:00:00 E", line_status::arc_ends_disagree},  // on the centre
    };
    for (const auto& c : cases) {
        interpreter t;
        t.lines({"AN Zone", "V X=48:00:00 N 017:00:00 E", c.line});
        EXPECT_EQ(t.last.status, c.status) << c.line;
        EXPECT_EQ(t.state.point_list.back().longitude, t.state.arc_end.longitude) << c.line;  // drawn
        EXPECT_GT(point_count(t.state), 2u) << c.line;
    }
    interpreter t;
    t.lines({"AN Zone", "V X=48:00:00 N 017:00:00 E", cases[0].line});
    // Five minutes of latitude, and fifteen of longitude at 48 N (74403.93 m a degree).
    EXPECT_NEAR(t.state.radius_m, 5.0 / 60 * 111194.9265, 1e-3);
    EXPECT_NEAR(t.state.arc_end_distance_m, 15.0 / 60 * 74403.9276, 1e-3);
}

TEST(interpret_line, splits_an_arc_at_its_first_comma) {
    interpreter t;
    t.lines({"AN Zone", "V X=48:00:00 N 017:00:00 E", "DB 48:06:00 N 017:00:00 E,48:00:00 N 017:09:00 E"});
    ASSERT_GE(point_count(t.state), 2u);
    EXPECT_EQ(t.state.arc_start.latitude, 48.1);
    EXPECT_EQ(t.state.arc_end.longitude, 17.15);
    EXPECT_EQ(point_count(t.state), 26u);  // clockwise by default: 24 steps between
}

TEST(interpret_line, draws_a_da_arc_between_its_bearings) {
    // The same arc through the line and through the geometry, in both directions, with the spaced
    // numbers that real files write.
    for (const int direction : {-1, 1}) {
        interpreter t;
        t.lines({"AN Zone", "V X=037:02:11.00 N 113:30:37.00 W", direction == 1 ? "V D=-" : "V D=+",
                 "DA 4.5, 17.071185, 42.995148"});
        EXPECT_EQ(t.last.status, line_status::applied);
        conversion_state expected;
        expected.centre = t.state.centre;
        expected.direction = direction;
        add_bearing_arc(expected, 4.5 * 1852.0, 17.071185, 42.995148);
        ASSERT_EQ(point_count(t.state), point_count(expected)) << direction;
        for (std::size_t i = 0; i < point_count(expected); ++i) {
            EXPECT_EQ(t.state.point_list[i].latitude, expected.point_list[i].latitude) << i;
            EXPECT_EQ(t.state.point_list[i].longitude, expected.point_list[i].longitude) << i;
        }
        EXPECT_EQ(t.state.radius_m, expected.radius_m);
        EXPECT_EQ(point_count(t.state), direction == -1 ? 9u : 94u);  // 25.9 degrees: 7 steps; 334.1: 92
    }
}

TEST(interpret_line, traces_the_line_of_each_point_and_where_each_arc_starts_only_when_asked) {
    const std::initializer_list<std::string> input = {
        "AC D", "AN Traced", "AL GND", "AL FL65", "AH FL95",  // lines 1-5
        "V X=48:00:00 N 017:00:00 E",                         // 6
        "DP 48:05:00 N 017:00:00 E",                          // 7
        "DB 48:05:00 N 017:00:00 E, 47:55:00 N 017:00:00 E",  // 8
        "DP garbage",                                         // 9: not understood, adds nothing
        "DP 47:55:00 N 016:55:00 E",                          // 10
        "AC D",                                               // 11: ends the record
    };
    // The run loop numbers the lines.
    const auto read = [](interpreter& t, std::initializer_list<std::string> lines) {
        for (const std::string_view line : lines) {
            ++t.state.line_number;
            t.last = interpret_line(t.state, line);
        }
    };
    interpreter traced;
    traced.state.trace_points = true;
    read(traced, input);
    const finished_record& done = traced.state.finished;
    ASSERT_EQ(traced.last.ended, record_end::finished);
    // The points as read, not closed: the map's outline closes them.
    ASSERT_EQ(done.traced_points.size() + 1, done.points.size());
    ASSERT_EQ(done.point_lines.size(), done.traced_points.size());
    EXPECT_EQ(done.point_lines.front(), 7u);
    EXPECT_EQ(done.point_lines[1], 8u);  // the arc's first point
    EXPECT_EQ(done.point_lines[done.traced_points.size() - 2], 8u);  // its last
    EXPECT_EQ(done.point_lines.back(), 10u);
    EXPECT_TRUE(done.shape_starts.empty());
    ASSERT_EQ(done.arc_starts.size(), 1u);
    EXPECT_EQ(done.arc_starts[0].point, 1u);
    EXPECT_NEAR(done.arc_starts[0].radius_m, 9266.0, 1.0);
    EXPECT_EQ(done.first_lower_line, 3u);
    EXPECT_EQ(done.lower_line, 4u);
    EXPECT_EQ(done.first_upper_line, 5u);
    EXPECT_EQ(done.upper_line, 5u);
    EXPECT_EQ(done.class_line, 1u);
    // The next record starts afresh.
    read(traced, {"AN Next", "DP 48:00:00 N 017:00:00 E"});
    EXPECT_EQ(traced.state.point_lines, std::vector<std::size_t>{13});
    EXPECT_TRUE(traced.state.arc_starts.empty());

    interpreter plain;
    read(plain, input);
    ASSERT_EQ(plain.state.finished.points.size(), done.points.size());
    for (std::size_t i = 0; i < done.points.size(); ++i) {
        EXPECT_EQ(plain.state.finished.points[i].latitude, done.points[i].latitude);
        EXPECT_EQ(plain.state.finished.points[i].longitude, done.points[i].longitude);
    }
    EXPECT_TRUE(plain.state.finished.point_lines.empty());
    EXPECT_TRUE(plain.state.finished.traced_points.empty());
    EXPECT_TRUE(plain.state.finished.arc_starts.empty());
}

// Equivalent bearings are one bearing: reduced into [0, 360) before the sweep, on the flat earth
// and on the ellipsoid alike.
TEST(interpret_line, reads_da_bearings_within_one_turn) {
    const struct {
        const char* line;
        const char* same_as;
    } cases[] = {
        {"DA 5,370,10", "DA 5,10,10"},
        {"DA 5,10,370", "DA 5,10,10"},
        {"DA 5,-45,405", "DA 5,315,45"},
        {"DA 5,720,-360", "DA 5,0,0"},
        {"DA 5,-0.5,90", "DA 5,359.5,90"},
    };
    for (const bool geodesic : {false, true}) {
        for (const auto& c : cases) {
            interpreter t;
            interpreter u;
            t.state.geodesic = u.state.geodesic = geodesic;
            t.lines({"AN Zone", "V X=48:00:00 N 017:00:00 E", c.line});
            u.lines({"AN Zone", "V X=48:00:00 N 017:00:00 E", c.same_as});
            ASSERT_EQ(t.last.status, line_status::applied) << c.line;
            ASSERT_EQ(point_count(t.state), point_count(u.state)) << c.line << (geodesic ? " geodesic" : "");
            for (std::size_t i = 0; i < point_count(t.state); ++i) {
                EXPECT_EQ(t.state.point_list[i].latitude, u.state.point_list[i].latitude) << c.line << ' ' << i;
                EXPECT_EQ(t.state.point_list[i].longitude, u.state.point_list[i].longitude) << c.line << ' ' << i;
            }
        }
    }
}

// In the header values that a "*" comment may follow, the value ends before it, without the blanks
// and tabs before it; names and activation times keep their stars.
TEST(interpret_line, ends_header_values_before_a_comment) {
    const struct {
        const char* line;
        std::string record_texts::*field;
        const char* value;
    } cases[] = {
        {"AC C  * comment", &record_texts::airspace_class, "C"},
        {"AY TMA * c", &record_texts::type, "TMA"},
        {"AL 1000ft AMSL * c", &record_texts::lower_limit, "1000ft AMSL"},
        {"AH FL95\t*", &record_texts::upper_limit, "FL95"},
        {"AF 123.450 *tower", &record_texts::frequency, "123.450"},
        {"AG Wien Radar * by day", &record_texts::callsign, "Wien Radar"},
        {"AX 7000 *", &record_texts::code, "7000"},
        {"AI a1b2 * id", &record_texts::id, "a1b2"},
        {"AL *", &record_texts::lower_limit, ""},
        // Lines of every length around the words the star is looked for in.
        {"AC D*", &record_texts::airspace_class, "D"},
        {"AC D *", &record_texts::airspace_class, "D"},
        {"AC DD *", &record_texts::airspace_class, "DD"},
        {"AL 1234*", &record_texts::lower_limit, "1234"},
        {"AL 12345*", &record_texts::lower_limit, "12345"},
        {"AL 1234567*9", &record_texts::lower_limit, "1234567"},
        {"AL 123456789012*", &record_texts::lower_limit, "123456789012"},
        {"AL 1234567890123*", &record_texts::lower_limit, "1234567890123"},
        {"AL 12345678901234567890123*", &record_texts::lower_limit, "12345678901234567890123"},
        {"AL 12345678901234567890123", &record_texts::lower_limit, "12345678901234567890123"},
        {"AC  D \t", &record_texts::airspace_class, " D \t"},  // no comment: blanks stay (the writer trims)
        {"AN EKR506 RODSAND II *NOTAM ACC CPH*", &record_texts::name, "EKR506 RODSAND II *NOTAM ACC CPH*"},
        {"AA NOTAM * see AIP", &record_texts::activation, "NOTAM * see AIP"},
    };
    for (const auto& c : cases) {
        interpreter t;
        t.lines({c.line});
        EXPECT_EQ(t.state.texts.*c.field, c.value) << c.line;
    }
}

// A TO or TC line after a shape, or outside a record, starts a terrain block: its shape and V lines
// are not read, and warn nothing, up to the next header line.
TEST(interpret_line, leaves_terrain_blocks_out) {
    interpreter t;
    t.state.line_number = 1;
    t.lines({"AN R1", "TO", "DP 46:00:00 N 008:00:00 E", "DP 46:10:00 N 008:00:00 E", "DP 46:10:00 N 008:10:00 E"});
    EXPECT_EQ(point_count(t.state), 3u);  // a TO before the first shape line changes nothing
    EXPECT_EQ(t.state.terrain_blocks, 0u);
    t.state.line_number = 7;
    t.lines({"TC LAKE"});
    EXPECT_EQ(t.last.ended, record_end::finished);
    for (const char* line : {"DP 46:20:00 N 008:20:00 E", "DP garbage", "DP", "V X=nowhere", "V Q=1", "DC 2", "DB x", "DA 1", "DY 1"}) {
        t.lines({line});
        EXPECT_EQ(t.last.status, line_status::applied) << line;
        EXPECT_EQ(t.last.ended, record_end::none) << line;
        EXPECT_FALSE(t.state.record_open) << line;
    }
    t.state.line_number = 9;
    t.lines({"TC"});  // another block
    t.lines({"AN R2", "DP 47:00:00 N 009:00:00 E"});
    EXPECT_TRUE(t.state.record_open);
    EXPECT_EQ(point_count(t.state), 1u);
    EXPECT_EQ(t.state.terrain_blocks, 2u);
    EXPECT_EQ(t.state.terrain_lines, (std::vector<std::size_t>{7, 9}));
}
