// Airspaces that several inputs share: a record drawn the same as one taken from an earlier file
// is left out, and each later file's note counts them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/record.h"
#include "geometry/outline_index.h"
#include "run/warnings.h"

// Two outlines this close, by the Hausdorff distance, are drawn the same.
constexpr double SHARED_OUTLINE_METRES = 50.0;

struct shared_records {
    outline_index index;  // the records taken so far, tagged with their file's number
    std::vector<std::size_t> left_out;  // this file's records left out, by the earlier file they are in
    std::size_t file = 0;    // the file being read, counting from 0
    bool last_file = false;  // no later file compares with its records: they need not be kept
    std::string key;         // reused
};

// The key under which records are compared: the name, the class and the two limits, each without
// the blanks at its ends, with one blank for each run of blanks, in upper case; a limit that the
// altitude reader reads as its reference and feet.
void airspace_key(const record_texts& texts, std::string& key);

void start_shared_file(shared_records& shared, std::size_t file, bool last_file);

// True when the record is also in an earlier file, with the same key and its outline within
// SHARED_OUTLINE_METRES: it is left out. Otherwise it is taken, and later files compare with it.
bool is_shared(shared_records& shared, const finished_record& record);

// Notes "N airspaces also in FILE left out" for each earlier file.
void end_shared_file(shared_records& shared, const std::vector<std::string_view>& names, warning_report& report);
