/*
 * Checks the exact text and the count of the warnings and notes a conversion prints. Each test
 * gives a warning_report a temporary file as its stream, calls the reporting functions and reads
 * the file back. Warnings and note() lines come out in call order, while add_note texts wait until
 * finish_warnings prints them, followed by a summary if anything was counted. The last test takes
 * random lines through interpret_line and hands each status other than applied to warn_line.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "common/record.h"
#include "openair/line_interpreter.h"
#include "run/warnings.h"

namespace {

// A warning report that prints into a temporary file, and what it printed.
struct captured {
    // Opened before the constructor body runs, which lends it to the report; the destructor closes
    // it.
    std::FILE* file = std::tmpfile();
    warning_report report;
    explicit captured(std::string_view name) {
        report.input_name = name;
        report.stream = file;
    }
    ~captured() { std::fclose(file); }
    // Reads back everything printed so far. The flush and rewind are needed because a stream can't
    // go straight from writing to reading. The position is then at the end of the file, so each
    // test calls this after its last warning.
    std::string text() {
        std::fflush(file);
        std::rewind(file);
        std::string out;
        // c is an int so that EOF stays distinct from a byte of 0xFF.
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) out += static_cast<char>(c);
        return out;
    }
};

std::string quote(std::string_view text) {
    std::string out;
    append_quoted(out, text);
    return out;
}

}  // namespace

// A quote and a backslash get a backslash before them, a tab becomes \t, and other bytes outside
// printable ASCII become \x with two lower-case hex digits. Only the first 60 bytes of a value are
// shown: 61 give 60, the closing quote and then three dots. The NUL is added as a counted string
// because a plain literal would end at it.
TEST(append_quoted, keeps_a_value_on_one_line_of_printable_ascii) {
    const struct {
        std::string text;
        const char* quoted;
    } cases[] = {
        {"48:10:00 N", "\"48:10:00 N\""},
        {"", "\"\""},
        {"say \"x\" \\ y", "\"say \\\"x\\\" \\\\ y\""},
        {"a\tb", "\"a\\tb\""},
        {std::string("\x1b[2J\x7f\x01\n\r", 8) + std::string(1, '\0'), "\"\\x1b[2J\\x7f\\x01\\x0a\\x0d\\x00\""},
        {"Z\xc3\xbcrich \x9b", "\"Z\\xc3\\xbcrich \\x9b\""},  // every byte above 126 too
        {std::string(60, 'x'), "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\""},
        {std::string(61, 'x'), "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"..."},
    };
    for (const auto& c : cases) EXPECT_EQ(quote(c.text), c.quoted) << c.text;
}

// The quoted part depends on the status. A value that can't be read is shown without its keyword,
// so "DP 45 30 00 N" gives "45 30 00 N"; an unknown keyword is shown without the rest of its line;
// an indented line is shown whole, blanks included.
TEST(warn_line, names_file_line_keyword_and_reason) {
    captured out("dir/europe.txt");
    warn_line(out.report, 7, "DP 45 30 00 N", line_status::coordinates_not_understood);
    warn_line(out.report, 8, "ac D", line_status::unknown_keyword);
    warn_line(out.report, 9, "  DP 1", line_status::indented);
    warn_line(out.report, 10, "DC ", line_status::too_short);
    warn_line(out.report, 11, "V D= +", line_status::direction_not_understood);
    warn_empty_record(out.report, 3, "EMPTY ZONE");
    warn_no_airspace(out.report);
    finish_warnings(out.report);
    EXPECT_EQ(out.text(),
              "dir/europe.txt:7: warning: DP line ignored: coordinates not understood: \"45 30 00 N\"\n"
              "dir/europe.txt:8: warning: line ignored: unknown keyword \"ac\"\n"
              "dir/europe.txt:9: warning: line ignored: it starts with a blank or tab: \"  DP 1\"\n"
              "dir/europe.txt:10: warning: DC line ignored: no value\n"
              "dir/europe.txt:11: warning: V line ignored: direction neither + nor -: \"D= +\"\n"
              "dir/europe.txt:3: warning: AN record not written: it has no points: \"EMPTY ZONE\"\n"
              "dir/europe.txt: warning: no airspace found\n"
              "dir/europe.txt: 7 warnings\n");
    // Five lines, one empty record and the missing airspace; the summary itself is not counted.
    EXPECT_EQ(out.report.count, 7u);
}

TEST(finish_warnings, says_one_warning_and_nothing_for_none) {
    captured none("a.txt");
    finish_warnings(none.report);
    EXPECT_EQ(none.text(), "");

    captured one("a\nb.txt");  // a line break in the name can't break the line
    warn_line(one.report, 1, "XX", line_status::unknown_keyword);
    finish_warnings(one.report);
    EXPECT_EQ(one.text(), "a\\x0ab.txt:1: warning: line ignored: unknown keyword \"XX\"\na\\x0ab.txt: 1 warning\n");

    captured empty("\x1b[2J.txt");
    warn_no_airspace(empty.report);
    finish_warnings(empty.report);
    EXPECT_EQ(empty.text(), "\\x1b[2J.txt: warning: no airspace found\n\\x1b[2J.txt: 1 warning\n");

    warning_report counted;  // without a stream: counted only
    warn_line(counted, 1, "XX", line_status::unknown_keyword);
    warn_empty_record(counted, 2, "X");
    warn_no_airspace(counted);
    finish_warnings(counted);
    EXPECT_EQ(counted.count, 3u);
}

TEST(finish_warnings, prints_notes_after_the_warnings_and_before_the_summary_and_counts_none) {
    captured out("a.txt");
    warn_bad_bytes(out.report, 4, "AN Caf\xe9", "UTF-8");
    // Added between two warnings, yet printed after both, since it is held until finish_warnings.
    add_note(out.report, "first note");
    warn_line(out.report, 5, "XX", line_status::unknown_keyword);
    add_note(out.report, "second note");
    finish_warnings(out.report);
    EXPECT_EQ(out.text(),
              "a.txt:4: warning: AN line: not UTF-8, bad bytes written as ?: \"Caf\\xe9\"\n"
              "a.txt:5: warning: line ignored: unknown keyword \"XX\"\n"
              "a.txt: note: first note\n"
              "a.txt: note: second note\n"
              "a.txt: 2 warnings\n");
    EXPECT_EQ(out.report.count, 2u);

    captured notes_only("b.txt");
    add_note(notes_only.report, "only a note");
    finish_warnings(notes_only.report);
    EXPECT_EQ(notes_only.text(), "b.txt: note: only a note\n");
    EXPECT_EQ(notes_only.report.count, 0u);
}

// Notes are printed where they come, but count for nothing; an option's value in one can't break
// its line.
TEST(note, prints_at_a_line_or_of_the_file_and_is_not_counted) {
    captured out("a.txt");
    // The quotes inside a note are printed as they are; only unprintable bytes are escaped, as the
    // line break and \x1b in the next note are.
    note(out.report, 4, "lower limit not understood, kept: \"NOTAM\"");
    warn_line(out.report, 5, "XX", line_status::unknown_keyword);
    add_note(out.report, "1 of 2 airspaces left out by --skip a\nb\x1b");
    finish_warnings(out.report);
    EXPECT_EQ(out.text(), "a.txt:4: note: lower limit not understood, kept: \"NOTAM\"\n"
                          "a.txt:5: warning: line ignored: unknown keyword \"XX\"\n"
                          "a.txt: note: 1 of 2 airspaces left out by --skip a\\x0ab\\x1b\n"
                          "a.txt: 1 warning\n");
    EXPECT_EQ(out.report.count, 1u);

    captured alone("b.txt");
    add_note(alone.report, "x");
    finish_warnings(alone.report);
    EXPECT_EQ(alone.text(), "b.txt: note: x\n");  // no summary without a warning
}

// Whatever a line holds, its warning is one line of printable ASCII.
TEST(warn_line, prints_one_printable_line_for_any_line) {
    // The fixed seed and plain remainders give the same lines on every run and platform, so a
    // failure can be repeated.
    std::mt19937 random(7);
    // Known keywords take many lines past the keyword check to the reasons that quote a value;
    // random bytes alone would seldom get there.
    const char* starts[] = {"DP ", "V X=", "V D=", "V ", "DB ", "DC ", "DA ", "", " ", "\t", "dp ", "X"};
    std::size_t warned = 0;
    captured out("f.txt");
    for (int i = 0; i < 20000; ++i) {
        std::string line = starts[random() % std::size(starts)];
        // Up to 89 bytes, so that some values pass the 60-byte cut and others don't.
        const std::size_t length = random() % 90;
        for (std::size_t k = 0; k < length; ++k) line += static_cast<char>(random() % 256);
        // A new state for each line keeps one line's effect from changing the outcome of the next.
        conversion_state state;
        const line_outcome outcome = interpret_line(state, line);
        if (outcome.status == line_status::applied) continue;
        ++warned;
        warn_line(out.report, 1, line, outcome.status);
    }
    // Guards the test itself: if most lines were applied, the checks below would prove little.
    ASSERT_GT(warned, 10000u);
    const std::string text = out.text();
    std::size_t lines = 0;
    for (const char c : text) {
        // Where char is signed, a byte above 127 would be negative without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            ++lines;
        } else {
            ASSERT_TRUE(byte >= 0x20 && byte < 0x7F) << "byte " << static_cast<int>(byte);
        }
    }
    // finish_warnings is not called, so no summary adds a line and each line feed must belong to
    // one warning.
    EXPECT_EQ(lines, warned);
    EXPECT_EQ(out.report.count, warned);
}
