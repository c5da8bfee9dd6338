// The records a run leaves out: --below ALT, --only LIST, --skip LIST and --within W,S,E,N, one
// decision a record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/record.h"
#include "geometry/region.h"
#include "run/line_reader.h"
#include "run/warnings.h"

// What the command line asks of the filters.
struct filter_settings {
    std::string below;              // --below ALT as typed, a flight level or a height above sea level; empty: none
    std::vector<std::string> only;  // --only LIST, its words without the blanks around them
    std::vector<std::string> skip;  // --skip LIST
    std::string within;             // --within W,S,E,N or FILE as typed; empty: none
    region_box within_box;          // its four numbers
    bool within_file = false;       // --within FILE: the region is the outline of its DP lines
    std::vector<geo_point> within_outline;  // that outline, read by read_region_file
};

// Reads the region of --within FILE: its DP lines, in order, as an outline. Blank lines and
// comment lines (starting with *) are passed over. Returns 0 when it is read, else the number of
// the first line that is no DP line or whose coordinates are not understood; reading failures
// are left in the reader.
std::size_t read_region_file(line_reader& reader, std::vector<geo_point>& outline);

struct filter_word {
    std::string word;
    bool matched = false;  // a group's name, a class or type of the format, or one of the file
};

struct record_filter {
    bool below_given = false;
    double below_feet = 0.0;  // a flight level's or a height above sea level's feet
    std::vector<filter_word> only;  // none: every record matches
    std::vector<filter_word> skip;
    bool within_given = false;
    region within;  // the records whose outline meets it are kept, whole
    std::string described;  // "--below FL100 --skip FIR", for the note that counts
    std::size_t total = 0;     // records that would be written without the filters
    std::size_t left_out = 0;
};

// None of the options given: nothing to decide.
bool filters_records(const filter_settings& settings);

// False when GEOS could not make the region.
bool make_record_filter(const filter_settings& settings, record_filter& filter);

// Whether a record with points is written. A lower limit that can't be read keeps its record,
// and gets a note at its AL line.
bool keeps_record(record_filter& filter, const finished_record& record, warning_report* report);

// A record that writes nothing still names classes and types of the file.
void see_record(record_filter& filter, const record_texts& texts);

// The notes for the end of the report: each word that matched nothing, then how many records
// were left out.
void report_filter(const record_filter& filter, warning_report& report);
