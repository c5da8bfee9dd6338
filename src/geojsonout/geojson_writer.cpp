/*
 * Streams finished records as one GeoJSON FeatureCollection: start_geojson opens it,
 * write_geojson_record adds a Feature for a record that yields a shape, and finish_geojson closes
 * the array and flushes, so the three must be called in that order. A Feature is built in two
 * halves. Its properties are gathered in the reused text string and appended in one go; its
 * geometry then goes straight into the block output, from the rings that make_rings filled. The
 * JSON is pieced together by hand, so several helpers leave an object open for a later one to
 * close.
 */
#include "geojsonout/geojson_writer.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "common/airspace_group.h"
#include "common/altitude.h"
#include "common/fixed_format.h"
#include "common/quoted_text.h"

namespace {

// A separator and a position: ",[" number "," number "]".
constexpr std::size_t GEOJSON_POSITION_MAX_CHARS = 4 + 2 * FIXED5_MAX_CHARS;

// openAIP's reading of UNL.
constexpr int UNLIMITED_FLIGHT_LEVEL = 999;

void append_json_number(std::string& out, double value) {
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
    // The comma comes first, so this can only follow another member of the same object. The name
    // goes in unescaped and must need no escaping; the text is escaped.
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
        // Returns before the object is opened, so null is the member's whole value.
        case altitude_reference::not_understood: out += "null"; return;
        case altitude_reference::ground: words.datum = "GND"; break;
        case altitude_reference::sea_level: words.datum = "MSL"; break;
        case altitude_reference::flight_level: words.datum = "STD"; break;
        case altitude_reference::unlimited:
            value = UNLIMITED_FLIGHT_LEVEL;
            words.datum = "STD";
            break;
    }
    // Unit and datum are settled apart, since a height in feet or metres may refer to ground or
    // sea level. Unlimited is asked for by its reference, not its unit, and comes out as
    // {"value":999,"unit":"FL","referenceDatum":"STD"}.
    if (read.reference == altitude_reference::unlimited || read.unit == altitude_unit::flight_level) {
        words.unit = "FL";
    } else {
        words.unit = read.unit == altitude_unit::metres ? "M" : "FT";
    }
    out += "{\"value\":";
    append_json_number(out, value);
    out += ",\"unit\":\"";
    out += words.unit;
    out += "\",\"referenceDatum\":\"";
    out += words.datum;
    out += "\"}";
}

// Begins the Feature and stops right after "geometry":, with the Feature's object still open;
// write_geometry must follow and closes it.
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
    // Without a frequency the whole object is null, and the callsign survives only in the property
    // of its own below.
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
    // Name and line are joined before escaping, so they form one JSON string, such as
    // "input.txt:12".
    std::string source = output.source_name;
    source += ':';
    source += std::to_string(record.first_line);
    append_json_string(out, source);
    out += "},\"geometry\":";
}

// Longitude goes first, as GeoJSON orders a position. Nothing here checks for room: the caller
// must have reserved GEOJSON_POSITION_MAX_CHARS.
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
    append_runs(bytes, points, part.first, part.end, ',', GEOJSON_POSITION_MAX_CHARS,
                [](char* at, const geo_point& point) { return write_position(at, point); });
    append(bytes, "]");
}

struct geometry_names {
    std::string_view one;   // a single part
    std::string_view many;  // several of the same
};

geometry_names names_of(outline_shape shape) {
    switch (shape) {
        case outline_shape::point: return {"Point", "MultiPoint"};
        case outline_shape::line: return {"LineString", "MultiLineString"};
        case outline_shape::polygon: break;
    }
    return {"Polygon", "MultiPolygon"};
}

// The coordinates of one part: a position, a line's positions, or a polygon's one ring.
void write_part(block_output& bytes, const outline_rings& rings, const outline_part& part) {
    switch (part.shape) {
        case outline_shape::point: {
            char* at = reserve(bytes, GEOJSON_POSITION_MAX_CHARS);
            commit(bytes, write_position(at, rings.points[part.first]));
            break;
        }
        case outline_shape::line: write_positions(bytes, rings.points, {part.first, part.end}); break;
        case outline_shape::polygon:
            // A polygon's coordinates are an array of rings, hence one more pair of brackets than
            // a line has, even around a single ring.
            append(bytes, "[");
            write_positions(bytes, rings.points, {part.first, part.end});
            append(bytes, "]");
            break;
    }
}

// Leaves the geometry's object open after "coordinates":, for the caller to close once the parts
// are written.
void open_geometry(block_output& bytes, std::string_view type) {
    append(bytes, "{\"type\":\"");
    append(bytes, type);
    append(bytes, "\",\"coordinates\":");
}

// One part: its own geometry. Several of one shape: the Multi geometry of it (an area cut at the
// antimeridian is a MultiPolygon, one polygon a side, as RFC 7946 3.1.9 asks). Shapes of several
// kinds: a GeometryCollection.
void write_geometry(block_output& bytes, const outline_rings& rings) {
    // Needs at least one part; write_geojson_record turns away records without any.
    const outline_shape first = rings.parts.front().shape;
    if (rings.parts.size() == 1) {
        open_geometry(bytes, names_of(first).one);
        write_part(bytes, rings, rings.parts.front());
        // The first brace ends the geometry, the second the Feature that append_properties opened.
        append(bytes, "}}");
        return;
    }
    if (all_parts_are(rings, first)) {
        open_geometry(bytes, names_of(first).many);
        append(bytes, "[");
        for (std::size_t i = 0; i < rings.parts.size(); ++i) {
            if (i > 0) append(bytes, ",");
            write_part(bytes, rings, rings.parts[i]);
        }
        append(bytes, "]}}");
        return;
    }
    // A point and a polygon, say, can't share one coordinates array, so each part becomes a full
    // geometry closed by its own brace.
    append(bytes, "{\"type\":\"GeometryCollection\",\"geometries\":[");
    for (std::size_t i = 0; i < rings.parts.size(); ++i) {
        if (i > 0) append(bytes, ",");
        open_geometry(bytes, names_of(rings.parts[i].shape).one);
        write_part(bytes, rings, rings.parts[i]);
        append(bytes, "}");
    }
    append(bytes, "]}}");
}

}  // namespace

void start_geojson(geojson_output& output) { append(output.bytes, "{\"type\":\"FeatureCollection\",\"features\":[\n"); }

void write_geojson_record(geojson_output& output, const finished_record& record) {
    if (output.bytes.failed) return;
    make_rings(record, output.rings);
    // Leaves before the comma and the count, so a skipped record leaves no trace in the array.
    if (output.rings.parts.empty()) return;
    output.text.clear();
    // The separator goes before each Feature but the first, so no comma is left dangling when the
    // records end.
    if (output.features > 0) output.text += ",\n";
    append_properties(output.text, output, record);
    append(output.bytes, output.text);
    write_geometry(output.bytes, output.rings);
    ++output.features;
    flush_if_full(output.bytes);
}

void finish_geojson(geojson_output& output) {
    // With no Features written the array is simply empty, which is still valid JSON.
    append(output.bytes, "\n]}\n");
    flush_output(output.bytes);
}
