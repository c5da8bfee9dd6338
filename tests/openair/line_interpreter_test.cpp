#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "openair/line_interpreter.h"

namespace {

struct interpreter {
    conversion_state state;
    line_outcome last;
    void lines(std::initializer_list<std::string_view> input) {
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
    } directions[] = {
        {"V D=+", -1}, {"V D=-", 1}, {"V d=+", -1}, {"V D=-;", 1}, {"V D= +", 1}, {"V D=x", 1},
        {"V D=", 7},   // too short: unchanged
        {"V  D=+", 7},  // a blank at the sub-key position
        {"V\tD=+", -1},
        {"V W=+", 7}, {"V Z=+", 7},
    };
    for (const auto& c : directions) {
        interpreter t;
        t.state.direction = 7;
        t.lines({c.line});
        EXPECT_EQ(t.state.direction, c.direction) << c.line;
    }
    interpreter t;
    t.lines({"V X=48:10:00 N 017:05:00 E"});
    EXPECT_EQ(t.state.centre.latitude, 48.166666666666664);
    t.lines({"V x= 48:00:00 S 017:00:00 W "});
    EXPECT_EQ(t.state.centre.latitude, -48.0);
    EXPECT_EQ(t.state.centre.longitude, -17.0);
}

TEST(interpret_line, matches_whole_keywords_case_sensitively) {
    interpreter t;
    t.lines({"AN Zone", "ac D", "AC:D", "ACD", "*##text", "dp 48:00:00 N 017:00:00 E", "DP48:00:00 N 017:00:00 E",
             "DA 1,2,3", "DY 48:00:00 N 017:00:00 E", "AT 48:00:00 N 017:00:00 E", "SP 0,1,0,0,0", " AN X", "",
             "AL", "AH ", "DP 1"});
    EXPECT_EQ(t.state.name, "Zone");
    EXPECT_EQ(t.state.pending_class, "");
    EXPECT_EQ(t.state.pending_comment, "");
    EXPECT_EQ(t.state.lower_limit, "");
    EXPECT_EQ(t.state.upper_limit, "");   // "AH " is shorter than four characters
    EXPECT_EQ(point_count(t.state), 1u);  // only "DP 1", which is long enough
    t.lines({"AL\tGND", "AH  FL95"});
    EXPECT_EQ(t.state.lower_limit, "GND");
    EXPECT_EQ(t.state.upper_limit, " FL95");  // leading blanks stay
}

TEST(interpret_line, starts_a_record_at_every_an_line) {
    interpreter t;
    t.lines({"AL pre", "DP 48:00:00 N 017:00:00 E", "V D=-", "AN"});
    EXPECT_TRUE(t.state.record_open);
    EXPECT_EQ(t.state.direction, -1);
    EXPECT_EQ(t.state.lower_limit, "");
    EXPECT_EQ(point_count(t.state), 0u);
    EXPECT_EQ(t.last.ended, record_end::none);  // nothing was open before
    t.lines({"DP 48:00:00 N 017:00:00 E", "AN Next"});
    EXPECT_EQ(t.last.ended, record_end::finished);
    EXPECT_EQ(t.state.finished.label, "  - ");
    EXPECT_EQ(t.state.finished.points.size(), 2u);
    EXPECT_EQ(t.state.name, "Next");
    t.lines({"AN Third"});
    EXPECT_EQ(t.last.ended, record_end::empty);  // Next had no point
    EXPECT_EQ(t.state.finished.label, "  - ");
}

TEST(interpret_line, keeps_class_and_comment_pending_until_the_next_record_begins) {
    interpreter t;
    t.lines({"*## first123456", "AC A", "AN One"});
    EXPECT_EQ(t.state.pending_class, "A");
    EXPECT_EQ(t.state.current_class, "");
    t.lines({"*## second123456", "*## third123456", "AC B"});
    EXPECT_EQ(t.state.current_comment, "first");
    EXPECT_EQ(t.state.pending_comment, "third");
    EXPECT_EQ(t.state.current_class, "A");
    EXPECT_EQ(t.state.pending_class, "B");
}

TEST(interpret_line, a_line_with_numbers_that_are_not_finite_changes_nothing) {
    interpreter t;
    t.lines({"AN Zone", "V X=48:00:00 N 017:00:00 E", "DC 1", "DB 48:10:00 N 017:00:00 E, 48:00:00 N 017:10:00 E"});
    const std::size_t points = point_count(t.state);
    const double radius = t.state.radius_m;
    const geo_point start = t.state.arc_start;
    t.lines({"DC 1e999", "DC 1e305", "DP 1e999:00:00 N 017:00:00 E", "DP 48:00:00 N 1e400:00:00 E",
             "V X=1e400:00:00 N 017:00:00 E", "DB 1e999:00:00 N 017:00:00 E, 48:00:00 N 017:10:00 E",
             "DB 48:00:00 N 1e308:00:00 E, 48:00:00 N -1e308:00:00 E",
             "DB 48:10:00 N 017:00:00 E 48:00:00 N 017:10:00 E"});  // no comma: no end point
    EXPECT_EQ(point_count(t.state), points);
    EXPECT_EQ(t.state.radius_m, radius);
    EXPECT_EQ(t.state.arc_start.latitude, start.latitude);
    EXPECT_EQ(t.state.centre.latitude, 48.0);
    t.lines({"V X=90:00:00 N 017:00:00 E", "DC 1e304"});  // a finite radius, but longitudes beyond range
    EXPECT_EQ(point_count(t.state), points);
    EXPECT_EQ(t.state.radius_m, radius);
    t.lines({"V X=48:00:00 N 017:00:00 E", "DC 2.5"});
    EXPECT_EQ(t.state.radius_m, 4630.0);
    EXPECT_EQ(point_count(t.state), points + 101);
}

TEST(interpret_line, splits_an_arc_at_its_first_comma) {
    interpreter t;
    t.lines({"AN Zone", "V X=48:00:00 N 017:00:00 E", "DB 48:06:00 N 017:00:00 E,48:00:00 N 017:09:00 E"});
    ASSERT_GE(point_count(t.state), 2u);
    EXPECT_EQ(t.state.arc_start.latitude, 48.1);
    EXPECT_EQ(t.state.arc_end.longitude, 17.15);
    EXPECT_EQ(point_count(t.state), 26u);  // clockwise by default: 24 steps between
    t.lines({"V X=00:00:00 N 000:00:00 E", "DB ,00:00:00 N 000:09:00 E"});  // empty first text: the start is (0, 0)
    EXPECT_EQ(t.state.radius_m, std::sqrt(0.1 * 0.1 + 0.1 * 0.1));
    EXPECT_EQ(t.state.arc_start.latitude, 0.0);
}

TEST(interpret_line, a_line_with_points_off_the_globe_changes_nothing) {
    interpreter t;
    t.lines({"AN Zone", "V X=48:00:00 N 017:00:00 E"});
    t.lines({"DP 90:00:00 N 180:00:00 W", "DP 90:00:00 S 180:00:00 E"});  // the edges are on it
    ASSERT_EQ(point_count(t.state), 2u);
    t.lines({"DP 90:00:01 N 017:00:00 E", "DP 48:00:00 N 180:00:01 E", "DP 48:00:00 N 181:00:00 W",
             "V X=91:00:00 S 017:00:00 E",
             "DB 95:00:00 N 017:00:00 E, 48:00:00 N 017:10:00 E"});
    EXPECT_EQ(point_count(t.state), 2u);
    EXPECT_EQ(t.state.centre.latitude, 48.0);
    // A circle around a pole runs beyond it: taken back whole, radius included.
    t.lines({"V X=89:59:00 N 017:00:00 E", "DC 2"});
    EXPECT_EQ(point_count(t.state), 2u);
    EXPECT_EQ(t.state.radius_m, 0.0);
    // So does an arc whose intermediate points pass beyond it, counter-clockwise from north-east
    // to north-west of the centre at about 2.5 km.
    t.lines({"V D=-", "DB 89:59:57 N 071:40:00 E, 89:59:57 N 037:40:00 W"});
    EXPECT_EQ(point_count(t.state), 2u);
    EXPECT_EQ(t.state.radius_m, 0.0);
}
