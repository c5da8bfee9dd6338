#include "geojsonout/geojson_writer.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "common/airspace_group.h"
#include "common/altitude.h"
#include "common/fixed_format.h"

namespace {

// A separator and a position: ",[" number "," number "]".
constexpr std::size_t POSITION_MAX_CHARS = 4 + 2 * FIXED5_MAX_CHARS;
constexpr std::size_t POSITIONS_PER_RUN = 256;

// openAIP's reading of UNL.
constexpr int UNLIMITED_FLIGHT_LEVEL = 999;

constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
constexpr unsigned char FIRST_PRINTABLE = 0x20;

void append_number(std::string& out, double value) {
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    if (error != std::errc()) {
        out += "null";
        return;
    }
    out.append(digits, end);
}

// A text property, or null when the record has none.
void append_text_property(std::string& out, std::string_view name, std::string_view text) {
    out += ",\"";
    out += name;
    out += "\":";
    if (text.empty()) {
        out += "null";
    } else {
        append_json_string(out, text);
    }
}

struct ceiling_words {
    std::string_view unit;
    std::string_view datum;
};

// A limit as openAIP gives it: {"value", "unit", "referenceDatum"}; null when it is not understood.
void append_ceiling(std::string& out, std::string_view name, std::string_view limit) {
    out += ",\"";
    out += name;
    out += "\":";
    const altitude read = read_altitude(limit);
    double value = read.number;
    ceiling_words words;
    switch (read.reference) {
        case altitude_reference::not_understood: out += "null"; return;
        case altitude_reference::ground: words.datum = "GND"; break;
        case altitude_reference::sea_level: words.datum = "MSL"; break;
        case altitude_reference::flight_level: words.datum = "STD"; break;
        case altitude_reference::unlimited:
            value = UNLIMITED_FLIGHT_LEVEL;
            words.datum = "STD";
            break;
    }
    if (read.reference == altitude_reference::unlimited || read.unit == altitude_unit::flight_level) {
        words.unit = "FL";
    } else {
        words.unit = read.unit == altitude_unit::metres ? "M" : "FT";
    }
    out += "{\"value\":";
    append_number(out, value);
    out += ",\"unit\":\"";
    out += words.unit;
    out += "\",\"referenceDatum\":\"";
    out += words.datum;
    out += "\"}";
}

void append_properties(std::string& out, const geojson_output& output, const finished_record& record) {
    const record_texts& texts = record.unicode_texts;
    out += "{\"type\":\"Feature\",\"properties\":{\"name\":";
    if (texts.name.empty()) {
        out += "null";
    } else {
        append_json_string(out, texts.name);
    }
    append_text_property(out, "class", texts.airspace_class);
    append_text_property(out, "type", texts.type);
    out += ",\"frequency\":";
    if (texts.frequency.empty()) {
        out += "null";
    } else {
        out += "{\"value\":";
        append_json_string(out, texts.frequency);
        append_text_property(out, "name", texts.callsign);
        out += '}';
    }
    append_text_property(out, "callsign", texts.callsign);
    append_text_property(out, "transponderCode", texts.code);
    append_text_property(out, "id", texts.id);
    append_ceiling(out, "lowerCeiling", texts.lower_limit);
    append_ceiling(out, "upperCeiling", texts.upper_limit);
    append_text_property(out, "group", style_of(record.group).name);
    append_text_property(out, "label", record.unicode_label);
    out += ",\"source\":";
    std::string source = output.source_name;
    source += ':';
    source += std::to_string(record.first_line);
    append_json_string(out, source);
    out += "},\"geometry\":";
}

char* write_position(char* out, const geo_point& point) {
    *out++ = '[';
    out = format_fixed5(out, point.longitude);
    *out++ = ',';
    out = format_fixed5(out, point.latitude);
    *out++ = ']';
    return out;
}

// "[[lon,lat],[lon,lat],...]"
void write_positions(block_output& bytes, const std::vector<geo_point>& points, outline_piece part) {
    append(bytes, "[");
    for (std::size_t first_in_run = part.first; first_in_run < part.end; first_in_run += POSITIONS_PER_RUN) {
        const std::size_t run_end = std::min(part.end, first_in_run + POSITIONS_PER_RUN);
        char* at = reserve(bytes, (run_end - first_in_run) * POSITION_MAX_CHARS);
        for (std::size_t i = first_in_run; i < run_end; ++i) {
            if (i > part.first) *at++ = ',';
            at = write_position(at, points[i]);
        }
        commit(bytes, at);
        flush_if_full(bytes);
    }
    append(bytes, "]");
}

void write_geometry(block_output& bytes, const outline_rings& rings) {
    const std::size_t parts = rings.parts.size();
    switch (rings.shape) {
        case outline_shape::point: {
            append(bytes, "{\"type\":\"Point\",\"coordinates\":");
            char* at = reserve(bytes, POSITION_MAX_CHARS);
            commit(bytes, write_position(at, rings.points.front()));
            break;
        }
        case outline_shape::line:
            append(bytes, parts == 1 ? "{\"type\":\"LineString\",\"coordinates\":" : "{\"type\":\"MultiLineString\",\"coordinates\":[");
            for (std::size_t i = 0; i < parts; ++i) {
                if (i > 0) append(bytes, ",");
                write_positions(bytes, rings.points, rings.parts[i]);
            }
            if (parts != 1) append(bytes, "]");
            break;
        case outline_shape::polygon:
            // RFC 7946 3.1.9: an area cut at the antimeridian is a MultiPolygon, one polygon a side.
            append(bytes, rings.cut ? "{\"type\":\"MultiPolygon\",\"coordinates\":[" : "{\"type\":\"Polygon\",\"coordinates\":");
            for (std::size_t i = 0; i < parts; ++i) {
                append(bytes, i > 0 ? ",[" : "[");
                write_positions(bytes, rings.points, rings.parts[i]);
                append(bytes, "]");
            }
            if (rings.cut) append(bytes, "]");
            break;
    }
    append(bytes, "}}");
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < FIRST_PRINTABLE) {
            out += "\\u00";
            out += HEX_DIGITS[byte >> 4];
            out += HEX_DIGITS[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

void start_geojson(geojson_output& output) { append(output.bytes, "{\"type\":\"FeatureCollection\",\"features\":[\n"); }

void write_geojson_record(geojson_output& output, const finished_record& record) {
    if (output.bytes.failed) return;
    make_rings(record, output.rings);
    if (output.rings.parts.empty()) return;
    output.text.clear();
    if (output.features > 0) output.text += ",\n";
    append_properties(output.text, output, record);
    append(output.bytes, output.text);
    write_geometry(output.bytes, output.rings);
    ++output.features;
    flush_if_full(output.bytes);
}

void finish_geojson(geojson_output& output) {
    append(output.bytes, "\n]}\n");
    flush_output(output.bytes);
}
