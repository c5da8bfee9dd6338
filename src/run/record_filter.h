// The records a run leaves out: --below ALT, --only LIST and --skip LIST, one decision a record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/record.h"
#include "run/warnings.h"

// What the command line asks of the filters.
struct filter_settings {
    std::string below;              // --below ALT as typed, a flight level or a height above sea level; empty: none
    std::vector<std::string> only;  // --only LIST, its words without the blanks around them
    std::vector<std::string> skip;  // --skip LIST
};

struct filter_word {
    std::string word;
    bool matched = false;  // a group's name, a class or type of the format, or one of the file
};

struct record_filter {
    bool below_given = false;
    double below_feet = 0.0;  // a flight level's or a height above sea level's feet
    std::vector<filter_word> only;  // none: every record matches
    std::vector<filter_word> skip;
    std::string described;  // "--below FL100 --skip FIR", for the note that counts
    std::size_t total = 0;     // records that would be written without the filters
    std::size_t left_out = 0;
};

// None of the options given: nothing to decide.
bool filters_records(const filter_settings& settings);

record_filter make_record_filter(const filter_settings& settings);

// Whether a record with points is written. A lower limit that can't be read keeps its record,
// and gets a note at its AL line.
bool keeps_record(record_filter& filter, const finished_record& record, warning_report* report);

// A record that writes nothing still names classes and types of the file.
void see_record(record_filter& filter, const record_texts& texts);

// The notes for the end of the report: each word that matched nothing, then how many records
// were left out.
void report_filter(const record_filter& filter, warning_report& report);
