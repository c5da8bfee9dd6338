// Lines that are not understood and the checks' findings, reported as "FILE:LINE: warning: TEXT"
// (under --check with " [NAME]" after it, or as JSON or GitHub Actions lines), and their count;
// and notes ("FILE:LINE: note: TEXT", "FILE: note: TEXT"), which are no warnings and are not counted.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/quoted_text.h"
#include "lint/checks.h"
#include "openair/line_interpreter.h"

enum class report_format : unsigned char {
    gnu,     // FILE:LINE: warning: TEXT, on the stream
    json,    // {"file": ..., "line": ..., "check": ..., "message": ...}, one a line, on findings
    github,  // ::warning file=FILE,line=LINE::TEXT, on findings
};

struct warning_report {
    std::string_view input_name;  // as given on the command line
    std::FILE* stream = nullptr;  // none: warnings are only counted
    std::size_t count = 0;
    bool stream_failed = false;   // a warning could not be printed; later ones are only counted
    std::vector<std::string> notes;  // printed after the warnings, before the summary
    // Under --check: each warning in gnu format ends in its check's name, those turned off are
    // neither printed nor counted, and the other formats print the warnings to `findings`, while
    // the notes and the summary stay on the stream.
    bool named = false;
    report_format format = report_format::gnu;
    std::FILE* findings = nullptr;
    bool findings_failed = false;  // a finding could not be printed there: the run fails
    int findings_error = 0;        // errno of that failure
    check_set off = 0;
};

// A finding of a check: printed, and counted, unless its check is turned off.
void warn_finding(warning_report& report, const finding& found);

// A line that interpret_line did not understand.
void warn_line(warning_report& report, std::size_t line_number, std::string_view line, line_status status);

// A DB arc that is drawn although its end point lies at another distance from the centre than
// its start point, which the arc follows: "DB arc follows its start point: end point 14.99 NM from
// the centre, start point 7.07 NM".
void warn_arc_ends(warning_report& report, std::size_t line_number, double start_distance_m, double end_distance_m);

// A record whose outline, or one of whose shapes, is written as one point, at its AN line (with
// its name), or at its first line when it has none (name_line 0).
void warn_single_point(warning_report& report, std::size_t first_line, std::size_t name_line, std::string_view name,
                       bool several_shapes = false);

// A record that writes no block because it has no point, reported at its AN line; `airway`: its
// only shape lines were DY lines, which draw nothing.
void warn_empty_record(warning_report& report, std::size_t line_number, std::string_view name, bool airway = false);

// A record with values but neither a name nor a point, at its first line (whose keyword is given):
// most often limits written after the outline, which start a record of their own.
void warn_values_only(warning_report& report, std::size_t line_number, std::string_view keyword);

// An AL or AH line after the outline of a record that lacks that limit, which starts the next
// record.
void warn_limit_after_outline(warning_report& report, std::size_t line_number, std::string_view line);

// A shape line that starts a second shape in its record, which is written as a block of its own.
void warn_another_shape(warning_report& report, std::size_t line_number, std::string_view line);

// "FILE: note: 2 terrain blocks left out (TO/TC lines 381, 412)": lines holds the first few.
void note_terrain_blocks(warning_report& report, std::size_t count, const std::vector<std::size_t>& lines);

// A header line whose bytes are not all characters of the input's encoding: "not UTF-8".
void warn_bad_bytes(warning_report& report, std::size_t line_number, std::string_view line, std::string_view encoding);

// A header line whose text was UTF-8 encoded twice, and is read as its inner text.
void warn_encoded_twice(warning_report& report, std::size_t line_number, std::string_view line);

// "FILE: note: TEXT", printed by finish_warnings after the warnings. A note is no warning: it
// counts neither for the summary nor for --strict.
void add_note(warning_report& report, std::string_view text);

// A record that is written with an empty name because it has no AN line, reported at its first
// line.
void warn_unnamed_record(warning_report& report, std::size_t line_number);

// "FILE: warning: no airspace found", for an input that gave no record with a point: a warning
// about the whole file, so without a line number.
void warn_no_airspace(warning_report& report);

// A note at a line of the input, printed at once; line 0: of the whole file. A note is no
// warning: it counts neither for the summary nor for --strict.
void note(warning_report& report, std::size_t line_number, std::string_view text);

// The notes, then "FILE: N warnings" (or "FILE: 1 warning") after the last warning; nothing
// when there was none.
void finish_warnings(warning_report& report);
