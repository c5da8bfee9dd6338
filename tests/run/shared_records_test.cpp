/*
 * Checks how an airspace that several input files repeat is recognised and left out. Small
 * builders make a record's texts and outline, so a case can vary one part at a time. The first
 * test compares keys made from the texts alone. The second takes three files through one
 * shared_records: start_shared_file opens each, is_shared judges its records one by one, and
 * end_shared_file turns the matches into notes.
 */
#include "run/shared_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

record_texts airspace(std::string name, std::string airspace_class, std::string lower, std::string upper) {
    record_texts texts;
    texts.name = std::move(name);
    texts.airspace_class = std::move(airspace_class);
    texts.lower_limit = std::move(lower);
    texts.upper_limit = std::move(upper);
    return texts;
}

std::string key_of(const record_texts& texts) {
    std::string key;
    airspace_key(texts, key);
    return key;
}

// The ring is closed: its last point repeats the first. Another latitude moves the whole outline
// without changing its shape.
std::vector<geo_point> shared_square(double latitude) {
    return {{latitude, 17.0}, {latitude, 17.1}, {latitude + 0.1, 17.1}, {latitude, 17.0}};
}

finished_record record_at(const record_texts& texts, double latitude) {
    finished_record record;
    record.texts = texts;
    record.points = shared_square(latitude);
    return record;
}

}  // namespace

TEST(airspace_key, ignores_case_and_blanks_and_reads_the_limits_as_heights) {
    const std::string key = key_of(airspace("TMA Wien 1", "C", "FL95", "FL195"));
    const struct {
        record_texts texts;
        bool same;
    } cases[] = {
        {airspace("  tma   WIEN 1\t", "c ", "FL 95", "fl195"), true},
        {airspace("TMA Wien 1", "C", "FL095", "19500ft FL"), false},  // an upper limit that can't be read, as text
        {airspace("TMA Wien 1", "C", "9500ft AMSL", "FL195"), false},  // sea level is not a flight level
        {airspace("TMA Wien 2", "C", "FL95", "FL195"), false},
        {airspace("TMA Wien1", "C", "FL95", "FL195"), false},
        {airspace("TMA Wien 1", "D", "FL95", "FL195"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(key_of(c.texts) == key, c.same) << c.texts.name << " " << c.texts.upper_limit;
    // GND and SFC give the same lower limit, and feet without a reference count as above sea
    // level.
    EXPECT_EQ(key_of(airspace("A", "D", "GND", "3000 ft")), key_of(airspace("a", "d", "SFC", "3000FT MSL")));
    EXPECT_EQ(key_of(airspace("A", "D", "NOTAM", "by  notam")), key_of(airspace("A", "D", "notam", "BY NOTAM")));
    // The parts can't run into each other.
    EXPECT_NE(key_of(airspace("A B", "C", "GND", "FL95")), key_of(airspace("A", "B C", "GND", "FL95")));
}

TEST(is_shared, leaves_out_only_what_an_earlier_file_holds) {
    shared_records shared;
    const record_texts alpha = airspace("Alpha", "D", "GND", "FL95");
    start_shared_file(shared, 0, false);
    EXPECT_FALSE(is_shared(shared, record_at(alpha, 48.0)));
    EXPECT_FALSE(is_shared(shared, record_at(alpha, 48.0)));  // the same file
    start_shared_file(shared, 1, false);
    EXPECT_TRUE(is_shared(shared, record_at(alpha, 48.0003)));  // 33 m away
    // With no match, this outline is now held for file 1, where the third file finds it below.
    EXPECT_FALSE(is_shared(shared, record_at(alpha, 48.001)));  // 111 m away
    // The outline equals a held one, but the name gives another key; both have to agree.
    EXPECT_FALSE(is_shared(shared, record_at(airspace("Beta", "D", "GND", "FL95"), 48.0)));
    start_shared_file(shared, 2, true);
    EXPECT_TRUE(is_shared(shared, record_at(alpha, 48.001)));  // as the second file holds it
    EXPECT_TRUE(is_shared(shared, record_at(alpha, 48.0)));    // as the first one does
    const std::size_t held = shared.index.points_held;
    EXPECT_FALSE(is_shared(shared, record_at(alpha, 50.0)));
    EXPECT_EQ(shared.index.points_held, held);  // the last file's outlines are not kept
    warning_report report;
    // File indexes 0 and 1 pick these names. The match found during file 1 is not counted here, or
    // a.txt would have 2.
    end_shared_file(shared, {"a.txt", "b.txt"}, report);
    EXPECT_EQ(report.notes, (std::vector<std::string>{"1 airspace also in a.txt left out", "1 airspace also in b.txt left out"}));
}
