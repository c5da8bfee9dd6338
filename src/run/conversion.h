// One whole conversion of a stream of OpenAir lines: the map header, every record, the trailer.
#pragma once

#include "common/record.h"
#include "geojsonout/geojson_writer.h"
#include "kmlout/kml_writer.h"
#include "lint/linter.h"
#include "mapout/map_writer.h"
#include "run/line_reader.h"
#include "run/record_filter.h"
#include "run/shared_records.h"
#include "run/warnings.h"
#include "svgout/preview_writer.h"

// Where a conversion's records go.
struct conversion_outputs {
    map_output* map = nullptr;          // none with --check
    preview_output* preview = nullptr;  // none without --svg
    geojson_output* geojson = nullptr;  // none without --geojson
    kml_output* kml = nullptr;          // none without --kml
    warning_report* warnings = nullptr;  // where lines not understood are reported; none: nowhere
    const map_settings* map_header = nullptr;  // the map's identity and types; none: the defaults
    record_filter* filter = nullptr;     // the records left out; none: every record is written
    shared_records* shared = nullptr;    // several inputs: records also in an earlier one are left out; none: none is
    // The code page is the run's own choice: when labels of a decoded file lost letters that
    // another page holds, the note is left out and that page is set in chosen_code_page, for
    // the caller to convert the input again in it.
    bool code_page_open = false;
    int chosen_code_page = 0;
    linter* lint = nullptr;              // --check: the checks on each record written; none: no checks
};

// Reads lines until the input ends, reading fails or writing fails. The state brings the
// settings (label template). Failures are left in reader.failed, outputs.map->failed and the
// other outputs' bytes.failed for the caller to report; the map's bytes are flushed to its file,
// if it has one, and the preview, the GeoJSON and the KML file are finished after a complete map.
// The GeoJSON and the KML file need the records' texts in Unicode (state.unicode_code_page). Every line that is not understood,
// every record that has no point, and an input without any airspace, is reported to
// outputs.warnings, if given, and so is what outputs.lint finds in each record written. A record
// that outputs.filter leaves out goes to no output; the notes of the filter follow a complete map.
void convert(line_reader& reader, conversion_state& state, conversion_outputs& outputs);

// One of several inputs of a map: its lines, and the report of its own warnings and notes.
struct conversion_input {
    line_reader* reader = nullptr;
    warning_report* warnings = nullptr;
};

// Converts several inputs, in order, into one map: its header, each input's records as they would
// be alone (each input makes its own encoding decision, and has its warnings, notes and summary in
// its own report), and the trailer. The notes on the whole map (the filters', the letters that the
// code page lacks) go to `whole`. outputs.warnings is set to each input's report in turn. Stops at
// the input whose reading fails, or when writing fails, as convert does.
void convert_inputs(const std::vector<conversion_input>& inputs, const conversion_state& settings, conversion_outputs& outputs,
                    warning_report& whole);
