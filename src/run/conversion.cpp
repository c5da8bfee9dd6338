#include "run/conversion.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "geometry/label_point.h"
#include "openair/line_interpreter.h"
#include "text/text_codec.h"

namespace {

bool map_failed(const conversion_outputs& outputs) { return outputs.map != nullptr && outputs.map->failed; }

bool beside_failed(const conversion_outputs& outputs) {
    return (outputs.preview != nullptr && outputs.preview->bytes.failed) ||
           (outputs.geojson != nullptr && outputs.geojson->bytes.failed) || (outputs.kml != nullptr && outputs.kml->bytes.failed);
}

bool writing_failed(const conversion_outputs& outputs) { return map_failed(outputs) || beside_failed(outputs); }

// False once another output than the map has failed. The map's failures are checked at every
// line, as before.
bool write_finished(conversion_outputs& outputs, conversion_state& state) {
    if (outputs.map != nullptr) {
        const bool types = outputs.map_header != nullptr && outputs.map_header->types;
        // Only a map with types has label points: the others cost nothing for them.
        if (types) place_label_point(state.finished);
        write_record(*outputs.map, state.finished, types);
    }
    if (!state.finished_characters.empty()) [[unlikely]] {
        count_label(*state.text, state.finished_lost, state.finished_characters);
    }
    if (outputs.preview == nullptr && outputs.geojson == nullptr && outputs.kml == nullptr) [[likely]] return true;
    if (outputs.preview != nullptr) write_preview_record(*outputs.preview, state.finished);
    if (outputs.geojson != nullptr) write_geojson_record(*outputs.geojson, state.finished);
    if (outputs.kml != nullptr) write_kml_record(*outputs.kml, state.finished);
    return !beside_failed(outputs);
}

// A record that ended: written when it has points, and named on standard error when it lacks
// its points or its name. False once writing has failed.
bool take_record(conversion_outputs& outputs, conversion_state& state, record_end ended) {
    const finished_record& record = state.finished;
    if (ended == record_end::values_only) {
        if (outputs.warnings != nullptr) warn_values_only(*outputs.warnings, record.first_line, keyword_text(record.first_keyword));
        return true;
    }
    if (ended == record_end::empty) {
        if (outputs.warnings != nullptr) warn_empty_record(*outputs.warnings, record.name_line, record.texts.name, record.airway);
        if (outputs.filter != nullptr) see_record(*outputs.filter, record.texts);
        return true;
    }
    if (record.name_line == 0 && outputs.warnings != nullptr) warn_unnamed_record(*outputs.warnings, record.first_line);
    if (record.single_point && outputs.warnings != nullptr) {
        warn_single_point(*outputs.warnings, record.first_line, record.name_line, record.texts.name, record.several_shapes);
    }
    // One decision a record, so that the map and the preview hold the same records.
    if (outputs.filter != nullptr && !keeps_record(*outputs.filter, record, outputs.warnings)) return true;
    // Each record written is checked, also one that an earlier input holds already: it is this
    // input's too.
    if (outputs.lint != nullptr) [[unlikely]] {
        lint_record(*outputs.lint, record);
        if (outputs.warnings != nullptr) {
            for (const finding& found : outputs.lint->findings) warn_finding(*outputs.warnings, found);
        }
    }
    if (outputs.shared != nullptr && is_shared(*outputs.shared, record)) return true;
    return write_finished(outputs, state);
}

void warn_about_line(warning_report& report, std::size_t line_number, std::string_view line, const line_outcome& outcome,
                     const conversion_state& state) {
    const line_status status = outcome.status;
    if (status == line_status::limit_after_outline) {
        warn_limit_after_outline(report, line_number, line);
        return;
    }
    if (status == line_status::another_shape || status == line_status::another_shape_arc_ends_disagree) {
        warn_another_shape(report, line_number, line);
    }
    if (status == line_status::arc_ends_disagree || status == line_status::another_shape_arc_ends_disagree) {
        warn_arc_ends(report, line_number, state.radius_m, state.arc_end_distance_m);
    } else if (status != line_status::another_shape) {
        warn_line(report, line_number, line, status);
    }
}

void finish(conversion_outputs& outputs, const text_codec* text) {
    // Only UTF-8 input: an 8-bit one is read in the page it names, and written as today.
    const bool utf8 = text != nullptr && (text->encoding == input_encoding::automatic || text->encoding == input_encoding::utf8);
    if (outputs.code_page_open && utf8 && text->lost_labels > 0 && text->mode == text_mode::decoding) {
        const int page = code_page_holding_all(*text);
        if (page != 0 && page != text->code_page) {
            outputs.chosen_code_page = page;
            if (outputs.warnings != nullptr) finish_warnings(*outputs.warnings);
            return;
        }
    }
    if (outputs.warnings == nullptr) return;
    if (text != nullptr) {
        const std::string note = lost_letters_note(*text);
        if (!note.empty()) add_note(*outputs.warnings, note);
    }
    finish_warnings(*outputs.warnings);
}

// Reads the input to its end, its records to the outputs; false when reading or writing failed.
bool convert_lines(line_reader& reader, conversion_state& state, conversion_outputs& outputs) {
    state.record_open = false;
    // Only the preview, the GIS files, the device's types and the filters read a record's group.
    state.groups = outputs.preview != nullptr || outputs.filter != nullptr || outputs.geojson != nullptr ||
                   outputs.kml != nullptr || (outputs.map_header != nullptr && outputs.map_header->types);

    // The interpreter reaches the codec only once values are decoded; until then, and all through
    // an 8-bit file, they are copied as their bytes.
    text_codec* const text = state.text;
    if (text != nullptr && text->mode != text_mode::decoding) state.text = nullptr;
    bool any_airspace = false;
    std::string_view line;
    while (!map_failed(outputs) && read_line(reader, line)) {
        state.line_number = reader.line_number;
        // Only a byte beyond ASCII decides the encoding, or forms no character.
        const bool beyond_ascii = !reader.ascii_so_far;
        if (beyond_ascii && text != nullptr && state.text == nullptr) {
            decide_encoding(*text, line, reader.byte_order_mark);
            if (text->mode == text_mode::decoding) state.text = text;
        }
        const line_outcome outcome = interpret_line(state, line);
        if (outcome.status != line_status::applied) [[unlikely]] {
            if (outputs.warnings != nullptr) warn_about_line(*outputs.warnings, reader.line_number, line, outcome, state);
        }
        if (outcome.ended == record_end::finished) any_airspace = true;
        if (outcome.ended != record_end::none && !take_record(outputs, state, outcome.ended)) break;
        // After the record this line ended, whose warnings name earlier lines.
        if (beyond_ascii && state.text != nullptr && text->bad_bytes) [[unlikely]] {
            text->bad_bytes = false;
            if (outputs.warnings != nullptr) warn_bad_bytes(*outputs.warnings, reader.line_number, line, encoding_description(text->encoding));
        }
        if (beyond_ascii && state.text != nullptr && text->encoded_twice) [[unlikely]] {
            text->encoded_twice = false;
            if (outputs.warnings != nullptr) warn_encoded_twice(*outputs.warnings, reader.line_number, line);
        }
    }
    state.text = text;
    if (reader.failed || writing_failed(outputs)) return false;
    const record_end last = finish_input(state);
    if (last == record_end::finished) any_airspace = true;
    if (last != record_end::none) take_record(outputs, state, last);
    if (state.terrain_blocks > 0 && outputs.warnings != nullptr) note_terrain_blocks(*outputs.warnings, state.terrain_blocks, state.terrain_lines);
    // An empty file, or one of another kind (an HTML error page), must not pass for a map.
    if (!any_airspace && outputs.warnings != nullptr) warn_no_airspace(*outputs.warnings);
    return true;
}

void start_outputs(conversion_outputs& outputs) {
    if (outputs.map != nullptr) write_header(*outputs.map, outputs.map_header != nullptr ? *outputs.map_header : map_settings{});
    if (outputs.preview != nullptr) start_preview(*outputs.preview);
    if (outputs.geojson != nullptr) start_geojson(*outputs.geojson);
}

void finish_outputs(conversion_outputs& outputs) {
    if (outputs.map != nullptr) {
        write_trailer(*outputs.map);
        flush_output(*outputs.map);
    }
    if (outputs.preview != nullptr && !map_failed(outputs)) finish_preview(*outputs.preview);
    if (outputs.geojson != nullptr && !map_failed(outputs)) finish_geojson(*outputs.geojson);
    if (outputs.kml != nullptr && !map_failed(outputs)) finish_kml(*outputs.kml);
}

// Under auto, each input decides for itself.
void restart_codec(text_codec& text) {
    text.mode = text.encoding == input_encoding::automatic ? text_mode::undecided : text_mode::decoding;
    text.bad_bytes = false;
}

}  // namespace

void convert(line_reader& reader, conversion_state& state, conversion_outputs& outputs) {
    start_outputs(outputs);
    if (!convert_lines(reader, state, outputs)) {
        finish(outputs, state.text);
        return;
    }
    finish_outputs(outputs);
    if (outputs.filter != nullptr && outputs.warnings != nullptr && !writing_failed(outputs)) {
        report_filter(*outputs.filter, *outputs.warnings);
    }
    finish(outputs, state.text);
}

void convert_inputs(const std::vector<conversion_input>& inputs, const conversion_state& settings, conversion_outputs& outputs,
                    warning_report& whole) {
    start_outputs(outputs);
    std::vector<std::string_view> names;
    for (const conversion_input& input : inputs) names.push_back(input.warnings->input_name);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        conversion_state state = settings;
        if (state.text != nullptr) restart_codec(*state.text);
        // Duplicates are looked for within each input, as the checks of one file.
        if (outputs.lint != nullptr) {
            const check_set off = outputs.lint->off;
            *outputs.lint = linter{};
            outputs.lint->off = off;
        }
        outputs.warnings = inputs[i].warnings;
        if (outputs.geojson != nullptr) outputs.geojson->source_name = valid_utf8(inputs[i].warnings->input_name);
        if (outputs.shared != nullptr) start_shared_file(*outputs.shared, i, i + 1 == inputs.size());
        const bool read = convert_lines(*inputs[i].reader, state, outputs);
        if (read && outputs.shared != nullptr) end_shared_file(*outputs.shared, names, *outputs.warnings);
        // The bytes of an 8-bit file go into the map as they stand: said, as the other inputs
        // may stand in other pages.
        if (read && state.text != nullptr && state.text->mode == text_mode::copying) {
            // Its bytes stand for letters in the map's page only as long as it keeps that page.
            outputs.code_page_open = false;
            add_note(*outputs.warnings, "not UTF-8: its bytes beyond ASCII are written as they stand, taken for code page " +
                                            std::to_string(state.text->code_page));
        }
        finish_warnings(*outputs.warnings);
        if (!read) return;
    }
    finish_outputs(outputs);
    outputs.warnings = &whole;
    if (outputs.filter != nullptr && !writing_failed(outputs)) report_filter(*outputs.filter, whole);
    finish(outputs, settings.text);
}
