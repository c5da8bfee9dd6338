#include "openair/line_interpreter.h"

#include <cmath>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

#include "common/angles.h"
#include "common/ascii.h"
#include "geometry/constants.h"
#include "geometry/shapes.h"
#include "openair/coordinate_parser.h"
#include "openair/header_text.h"

namespace {

// Values stand at fixed positions: after a two-letter keyword and its blank, at position 3.
constexpr std::size_t VALUE_POSITION = 3;
// V lines: "V D=+" and "V X=...": the sub-key at 2, its value at 4.
constexpr std::size_t V_SUBKEY_POSITION = 2;
constexpr std::size_t V_VALUE_POSITION = 4;

// The lines of the first terrain blocks, for the note that counts them.
constexpr std::size_t MAX_TERRAIN_LINES = 10;

std::string_view tail(std::string_view line, std::size_t position) {
    return position < line.size() ? line.substr(position) : std::string_view{};
}

// Map compilers reject points beyond the poles or the antimeridian, or hang on them. Infinities
// and NaN fail these comparisons too.
bool on_globe(const geo_point& point) {
    return std::fabs(point.latitude) <= MAX_LATITUDE && std::fabs(point.longitude) <= MAX_LONGITUDE;
}

// Shapes are almost always on the globe: every point is looked at, without a branch.
bool all_on_globe_from(const conversion_state& state, std::size_t first) {
    bool all = true;
    const geo_point* const end = state.point_list.data() + state.point_list.size();
    for (const geo_point* p = state.point_list.data() + first; p != end; ++p) all &= on_globe(*p);
    return all;
}

line_outcome applied() { return {}; }
line_outcome not_understood(line_status status) { return {record_end::none, status}; }

// Ends the open record, if any.
record_end end_record(conversion_state& state) {
    if (!state.record_open) return record_end::none;
    state.last_shape = record_shape::none;
    const bool named = state.has_name;
    if (finish_record(state)) return record_end::finished;
    if (named) return record_end::empty;
    return state.has_values ? record_end::values_only : record_end::none;
}

// Ends the open record, if any, and opens a new one at this line.
record_end start_record(conversion_state& state, std::string_view line) {
    const record_end ended = end_record(state);
    state.record_open = true;
    state.has_class = false;
    state.has_name = false;
    state.has_shape = false;
    state.has_centre = false;
    state.has_label_position = false;
    state.circle = false;
    state.has_values = false;
    state.has_airway = false;
    state.last_shape = record_shape::none;
    state.in_terrain = false;
    keep_keyword(state.first_keyword, line);
    state.first_line = state.line_number;
    state.name_line = 0;
    state.lower_line = 0;
    state.first_lower_line = 0;
    state.upper_line = 0;
    state.first_upper_line = 0;
    state.class_line = 0;
    state.direction = -1;
    state.point_list.clear();
    state.shape_starts.clear();
    state.point_lines.clear();
    state.arc_starts.clear();
    return ended;
}

// Header lines: a record's texts. One starts a new record when the open one already has a shape
// line, or, for AC and AN, a line of its own kind.
enum class header : std::uint8_t { other, klass, name };

line_outcome open_for_header(conversion_state& state, header kind, std::string_view line) {
    line_outcome outcome;
    if (!state.record_open || state.has_shape || (kind == header::klass && state.has_class) ||
        (kind == header::name && state.has_name)) {
        outcome.ended = start_record(state, line);
    }
    return outcome;
}

// Shape and V lines belong to the open record, or open one when none is.
line_outcome open_for_shape(conversion_state& state, std::string_view line) {
    line_outcome outcome;
    if (!state.record_open) outcome.ended = start_record(state, line);
    return outcome;
}

line_outcome apply_comment(conversion_state& state, std::string_view line) {
    const line_outcome outcome = open_for_header(state, header::other, line);
    state.has_values = true;
    store_comment(state, &record_texts::comment, line);
    return outcome;
}

line_outcome apply_class(conversion_state& state, std::string_view line) {
    const line_outcome outcome = open_for_header(state, header::klass, line);
    state.has_class = true;
    state.class_line = state.line_number;
    store_text(state, &record_texts::airspace_class, value_before_comment(line, VALUE_POSITION));
    return outcome;
}

line_outcome apply_name(conversion_state& state, std::string_view line) {
    const line_outcome outcome = open_for_header(state, header::name, line);
    state.has_name = true;
    state.name_line = state.line_number;
    store_text(state, &record_texts::name, tail(line, VALUE_POSITION));
    return outcome;
}

// A limit line that ends a named record with an outline but without that limit. Read as the
// file writes it, such limits belong to the next record, and each record of the file would be
// labelled and filtered by the limits of the one before it.
bool follows_outline_without(const conversion_state& state, bool has_limit) {
    return state.record_open && state.has_shape && state.has_name && !has_limit;
}

line_outcome mark_late_limit(line_outcome outcome, bool late) {
    if (late && outcome.ended == record_end::finished) outcome.status = line_status::limit_after_outline;
    return outcome;
}

// An AL or AH line: the limit's text, and the numbers of the record's first and last such line.
template <std::size_t conversion_state::*FIRST_LINE, std::size_t conversion_state::*LAST_LINE,
          record_text LIMIT>
line_outcome apply_limit(conversion_state& state, std::string_view line) {
    const bool late = follows_outline_without(state, state.*LAST_LINE != 0);
    const line_outcome outcome = open_for_header(state, header::other, line);
    state.has_values = true;
    if (state.*FIRST_LINE == 0) state.*FIRST_LINE = state.line_number;
    state.*LAST_LINE = state.line_number;
    store_text(state, LIMIT, value_before_comment(line, VALUE_POSITION));
    return mark_late_limit(outcome, late);
}
constexpr auto apply_lower_limit =
    &apply_limit<&conversion_state::first_lower_line, &conversion_state::lower_line, &record_texts::lower_limit>;
constexpr auto apply_upper_limit =
    &apply_limit<&conversion_state::first_upper_line, &conversion_state::upper_line, &record_texts::upper_limit>;

// The header lines whose value is only kept: the field of the record each one fills. Most end
// before a "*" comment; AA's activation times are kept whole.
template <std::string record_texts::*field, bool comment_after = true>
line_outcome apply_text(conversion_state& state, std::string_view line) {
    const line_outcome outcome = open_for_header(state, header::other, line);
    state.has_values = true;
    store_text(state, field, comment_after ? value_before_comment(line, VALUE_POSITION) : tail(line, VALUE_POSITION));
    return outcome;
}

// Shape lines that draw nothing on this map (DY: an airway's points) still end its header.
line_outcome apply_silent_shape(conversion_state& state, std::string_view line) {
    line_outcome outcome = open_for_shape(state, line);
    state.has_shape = true;
    state.has_airway = true;
    return outcome;
}

// A shape line understood: it joins the open record, or opens one. A circle is a shape of its
// own, and points and arcs after a circle start a new outline: such a shape starts at `first`
// of the record's points, and the line says so.
line_outcome take_new_shape(conversion_state& state, record_shape kind, std::size_t first, std::string_view line) {
    line_outcome outcome = open_for_shape(state, line);
    state.has_shape = true;
    if (kind == record_shape::circle ? state.last_shape != record_shape::none : state.last_shape == record_shape::circle) {
        state.shape_starts.push_back(first);
        outcome.status = line_status::another_shape;
    }
    state.last_shape = kind;
    return outcome;
}

// Most shape lines go on with the outline of the lines before them.
inline line_outcome take_shape(conversion_state& state, record_shape kind, std::size_t first, std::string_view line) {
    if (kind == record_shape::outline && state.last_shape == record_shape::outline) [[likely]] return applied();
    return take_new_shape(state, kind, first, line);
}

// With trace_points, the line of each point the line added, once they are in the record.
void trace_points(conversion_state& state) {
    if (state.trace_points) [[unlikely]] state.point_lines.resize(state.point_list.size(), state.line_number);
}

line_outcome apply_point(conversion_state& state, std::string_view line) {
    const std::optional<geo_point> point = parse_coordinate(tail(line, VALUE_POSITION));
    if (!point) return not_understood(line_status::coordinates_not_understood);
    if (!on_globe(*point)) return not_understood(line_status::point_off_globe);
    // A record opened here starts with no shape: `first` is not looked at.
    const line_outcome outcome = take_shape(state, record_shape::outline, state.point_list.size(), line);
    state.point_list.push_back(*point);
    trace_points(state);
    return outcome;
}

// Terrain blocks: a TO or TC line after a record's shape, or outside a record, starts one, and
// the shape lines up to the next header line are no airspace's. Before a record's first shape
// line it changes nothing: some exports write one between the header and the outline.
line_outcome apply_terrain(conversion_state& state, std::string_view) {
    line_outcome outcome;
    if (state.record_open && !state.has_shape) return outcome;
    outcome.ended = end_record(state);
    state.in_terrain = true;
    if (state.terrain_lines.size() < MAX_TERRAIN_LINES) state.terrain_lines.push_back(state.line_number);
    ++state.terrain_blocks;
    return outcome;
}

line_outcome apply_variable(conversion_state& state, std::string_view line) {
    switch (line[V_SUBKEY_POSITION]) {
        case 'D': case 'd': {
            // "V D=+" is clockwise, "V D=-" counter-clockwise; the rest of the line is not read.
            const char sign = line[V_VALUE_POSITION];
            if (sign != '+' && sign != '-') return not_understood(line_status::direction_not_understood);
            const line_outcome outcome = open_for_shape(state, line);
            state.direction = sign == '+' ? -1 : 1;
            return outcome;
        }
        case 'X': case 'x': {
            const std::optional<geo_point> centre = parse_coordinate(tail(line, V_VALUE_POSITION));
            if (!centre) return not_understood(line_status::coordinates_not_understood);
            if (!on_globe(*centre)) return not_understood(line_status::point_off_globe);
            const line_outcome outcome = open_for_shape(state, line);
            state.centre = *centre;
            state.has_centre = true;
            return outcome;
        }
        case 'W': case 'w': case 'Z': case 'z':  // airway width and altitude: no shape of their own
            return open_for_shape(state, line);
        default:
            return not_understood(line_status::unknown_variable);
    }
}

// Circles and arcs are drawn around the centre of a V X= line of their own record.
bool has_centre(const conversion_state& state) { return state.record_open && state.has_centre; }

// One DC or DA value, "[blanks] [+|-] NUMBER [blanks]", from `at`: false when it holds no number;
// otherwise `at` ends up after it and its blanks.
bool read_shape_value(std::string_view text, std::size_t& at, double& value) {
    std::size_t i = skip_blanks(text, at);
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (negative || text[i] == '+')) ++i;
    if (!read_decimal(text, i, value)) return false;
    if (negative) value = -value;
    at = skip_blanks(text, i);
    return true;
}

// A value that does not start with a number is not understood when it holds a digit ("DC 2.",
// "DC - 2"), and missing when it holds none ("DC abc").
line_status missing_or_not(std::string_view text, line_status missing, line_status not_understood_status) {
    return text.find_first_of("0123456789") == std::string_view::npos ? missing : not_understood_status;
}

// After a line's last value only its end or a "*" comment may follow.
bool at_line_end(std::string_view text, std::size_t at) { return at == text.size() || text[at] == '*'; }

// A DC radius may be followed by its unit.
constexpr std::string_view UNIT_UPPER = "NM";
constexpr std::string_view UNIT_LOWER = "nm";

// A shape whose points are not all on the globe is taken back whole: no infinity, and no
// latitude beyond a pole, reaches the map.
line_outcome apply_circle(conversion_state& state, std::string_view line) {
    const std::string_view value = tail(line, VALUE_POSITION);
    std::size_t at = 0;
    double nautical_miles = 0.0;
    if (!read_shape_value(value, at, nautical_miles)) {
        return not_understood(missing_or_not(value, line_status::no_radius, line_status::radius_not_understood));
    }
    const std::string_view rest = value.substr(at);
    if (rest.starts_with(UNIT_UPPER) || rest.starts_with(UNIT_LOWER)) at = skip_blanks(value, at + UNIT_UPPER.size());
    if (!at_line_end(value, at)) return not_understood(line_status::radius_not_understood);
    const double radius = nautical_miles * METRES_PER_NAUTICAL_MILE;
    if (!(radius > 0.0)) return not_understood(line_status::radius_not_positive);
    if (!std::isfinite(radius)) return not_understood(line_status::radius_too_large);
    if (!has_centre(state)) return not_understood(line_status::no_centre);
    const double previous_radius = state.radius_m;
    const std::size_t first = state.point_list.size();
    state.radius_m = radius;
    add_circle(state);
    if (!all_on_globe_from(state, first)) {
        state.point_list.resize(first);
        state.radius_m = previous_radius;
        return not_understood(line_status::circle_off_globe);
    }
    const line_outcome outcome = take_shape(state, record_shape::circle, first, line);
    // A circle that is the record's first shape is its one shape while no other follows.
    state.circle = first == 0;
    state.circle_centre = state.centre;
    trace_points(state);
    return outcome;
}

// Runs `draw`, which sets arc_start and arc_end and appends the arc, and takes it back whole when
// a point of it is off the globe.
template <typename Draw>
line_outcome draw_arc(conversion_state& state, std::string_view line, Draw draw) {
    if (!has_centre(state)) return not_understood(line_status::no_centre);
    const geo_point previous_start = state.arc_start;
    const geo_point previous_end = state.arc_end;
    const double previous_radius = state.radius_m;
    const std::size_t first = state.point_list.size();
    draw();
    if (!all_on_globe_from(state, first) || !std::isfinite(state.radius_m)) {
        state.point_list.resize(first);
        state.arc_start = previous_start;
        state.arc_end = previous_end;
        state.radius_m = previous_radius;
        return not_understood(line_status::arc_off_globe);
    }
    if (state.trace_points) [[unlikely]] state.arc_starts.push_back({first, state.radius_m});
    const line_outcome outcome = take_shape(state, record_shape::outline, first, line);
    trace_points(state);
    return outcome;
}

// An arc follows its start point's distance from the centre; an end point farther off than this
// share of the larger distance shows that the two points do not lie on one circle.
constexpr double ARC_END_TOLERANCE = 0.05;

// "DB start, end": each point may hold a comma of its own between its latitude and longitude, so
// the comma that parts them is the first one after the start point. A third value after the end
// point is not guessed at.
line_outcome apply_arc(conversion_state& state, std::string_view line) {
    const std::string_view value = tail(line, VALUE_POSITION);
    std::size_t start_end = 0;
    const std::optional<geo_point> start = parse_coordinate(value, start_end);
    if (!start) {
        return not_understood(value.find(',') == std::string_view::npos ? line_status::no_comma : line_status::first_point_not_understood);
    }
    const std::size_t comma = value.find(',', start_end);
    if (comma == std::string_view::npos) return not_understood(line_status::no_comma);
    if (!on_globe(*start)) return not_understood(line_status::first_point_off_globe);
    const std::string_view second = value.substr(comma + 1);
    std::size_t end_end = 0;
    const std::optional<geo_point> end = parse_coordinate(second, end_end);
    if (!end) return not_understood(line_status::second_point_not_understood);
    const std::string_view rest = second.substr(end_end);
    if (rest.substr(0, rest.find('*')).find(',') != std::string_view::npos) return not_understood(line_status::too_many_values);
    if (!on_globe(*end)) return not_understood(line_status::second_point_off_globe);
    line_outcome outcome = draw_arc(state, line, [&] {
        state.arc_start = *start;
        state.arc_end = *end;
        add_arc(state);
    });
    const bool another_shape = outcome.status == line_status::another_shape;
    if (outcome.status != line_status::applied && !another_shape) return outcome;
    const double larger = std::max(state.radius_m, state.arc_end_distance_m);
    if (std::fabs(state.radius_m - state.arc_end_distance_m) > ARC_END_TOLERANCE * larger) {
        outcome.status = another_shape ? line_status::another_shape_arc_ends_disagree : line_status::arc_ends_disagree;
    }
    return outcome;
}

// A bearing in [0, 360): equivalent bearings give the same points, on the flat earth and the
// ellipsoid alike.
double within_a_turn(double bearing) {
    if (bearing >= 0.0 && bearing < FULL_TURN_DEG) return bearing;
    double reduced = std::fmod(bearing, FULL_TURN_DEG);
    if (reduced < 0.0) reduced += FULL_TURN_DEG;
    return reduced < FULL_TURN_DEG ? reduced : 0.0;  // a tiny negative bearing rounds up to a full turn
}

// "DA radius, start bearing, end bearing": nautical miles, degrees clockwise from true north. The
// first two commas part the values, so that a comment after the last may hold commas.
line_outcome apply_bearing_arc(conversion_state& state, std::string_view line) {
    const std::string_view value = tail(line, VALUE_POSITION);
    const std::size_t first_comma = value.find(',');
    const std::size_t second_comma = first_comma == std::string_view::npos ? first_comma : value.find(',', first_comma + 1);
    if (second_comma == std::string_view::npos) return not_understood(line_status::too_few_values);
    const std::string_view radius_text = value.substr(0, first_comma);
    const std::string_view start_text = value.substr(first_comma + 1, second_comma - first_comma - 1);
    const std::string_view end_text = value.substr(second_comma + 1);
    double nautical_miles = 0.0;
    double start_bearing = 0.0;
    double end_bearing = 0.0;
    std::size_t at = 0;
    if (!read_shape_value(radius_text, at, nautical_miles)) {
        return not_understood(missing_or_not(radius_text, line_status::no_radius, line_status::radius_not_understood));
    }
    if (at != radius_text.size()) return not_understood(line_status::radius_not_understood);
    at = 0;
    if (!read_shape_value(start_text, at, start_bearing)) {
        return not_understood(missing_or_not(start_text, line_status::no_start_bearing, line_status::bearing_not_understood));
    }
    if (at != start_text.size()) return not_understood(line_status::bearing_not_understood);
    at = 0;
    if (!read_shape_value(end_text, at, end_bearing)) {
        return not_understood(missing_or_not(end_text, line_status::no_end_bearing, line_status::bearing_not_understood));
    }
    if (at < end_text.size() && end_text[at] == ',') return not_understood(line_status::too_many_values);
    if (!at_line_end(end_text, at)) return not_understood(line_status::bearing_not_understood);
    const double radius = nautical_miles * METRES_PER_NAUTICAL_MILE;
    if (!(radius > 0.0)) return not_understood(line_status::radius_not_positive);
    if (!std::isfinite(radius)) return not_understood(line_status::radius_too_large);
    if (!std::isfinite(start_bearing) || !std::isfinite(end_bearing)) return not_understood(line_status::bearing_too_large);
    start_bearing = within_a_turn(start_bearing);
    end_bearing = within_a_turn(end_bearing);
    return draw_arc(state, line, [&] { add_bearing_arc(state, radius, start_bearing, end_bearing); });
}

// The label's position (AT): the record's first one that reads as a point on the globe counts.
// Read in silence like the other lines of the extensions that shape nothing.
line_outcome apply_label_position(conversion_state& state, std::string_view line) {
    if (state.in_terrain || !state.record_open || state.has_label_position || line.size() <= VALUE_POSITION) return applied();
    const std::optional<geo_point> point = parse_coordinate(tail(line, VALUE_POSITION));
    if (!point || !on_globe(*point)) return applied();
    state.has_label_position = true;
    state.label_position = *point;
    return applied();
}

// Keywords of OpenAir and its extensions that belong to the open record and shape nothing.
line_outcome apply_nothing(conversion_state&, std::string_view) { return applied(); }

using line_handler = line_outcome (*)(conversion_state&, std::string_view);

struct keyword_entry {
    std::string_view keyword;
    std::size_t shortest_line;  // shorter lines change nothing
    bool short_is_understood;   // ...and say nothing: "AL" alone is no mistake worth a word
    line_handler apply;
    bool shape = false;         // a shape or V line: inside a terrain block it is not read
};

// Matched whole and case-sensitively, so that no two match one line; the keywords of most lines
// come first. "AC" and "AN" alone are an empty class and an empty name: their lines are never too
// short.
constexpr keyword_entry KEYWORDS[] = {
    {"DP", 4, false, apply_point, true},
    {"DB", 4, false, apply_arc, true},
    {"V", 5, false, apply_variable, true},
    {"AN", 0, true, apply_name},
    {"AC", 0, true, apply_class},
    {"AL", 4, true, apply_lower_limit},
    {"AH", 4, true, apply_upper_limit},
    {"*##", 6, true, apply_comment},
    {"DC", 4, false, apply_circle, true},
    {"DA", 4, false, apply_bearing_arc, true},
    {"AY", 4, true, apply_text<&record_texts::type>},
    {"AF", 4, true, apply_text<&record_texts::frequency>},
    {"AG", 4, true, apply_text<&record_texts::callsign>},
    {"AX", 4, true, apply_text<&record_texts::code>},
    {"AI", 4, true, apply_text<&record_texts::id>},
    {"AA", 4, true, apply_text<&record_texts::activation, false>},
    {"DY", 0, true, apply_silent_shape, true},
    {"AT", 0, true, apply_label_position},
    {"AR", 0, true, apply_nothing},
    {"SP", 0, true, apply_nothing},
    {"SB", 0, true, apply_nothing},
    {"TO", 0, true, apply_terrain},
    {"TC", 0, true, apply_terrain},
};

}  // namespace

std::string_view comment_text(std::string_view line) { return comment_cut(line); }

std::string_view line_keyword(std::string_view line) {
    // A plain scan: find_first_of calls memchr for every byte of the keyword.
    std::size_t end = 0;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    return line.substr(0, end);
}

namespace {

// Keywords are one to three bytes: each is compared as one number, its bytes with its length
// above them; a longer keyword is none of them.
constexpr std::size_t MAX_KEYWORD_BYTES = 3;
constexpr std::uint32_t NOT_A_KEYWORD = 0xFFFFFFFF;

constexpr std::uint32_t keyword_code(std::string_view keyword) {
    if (keyword.size() > MAX_KEYWORD_BYTES) return NOT_A_KEYWORD;
    auto code = static_cast<std::uint32_t>(keyword.size()) << (8 * MAX_KEYWORD_BYTES);
    for (std::size_t i = 0; i < keyword.size(); ++i) code |= static_cast<std::uint32_t>(static_cast<unsigned char>(keyword[i])) << (8 * i);
    return code;
}

constexpr std::size_t KEYWORD_COUNT = std::size(KEYWORDS);
constexpr std::array<std::uint32_t, KEYWORD_COUNT> KEYWORD_CODES = [] {
    std::array<std::uint32_t, KEYWORD_COUNT> codes{};
    for (std::size_t i = 0; i < KEYWORD_COUNT; ++i) codes[i] = keyword_code(KEYWORDS[i].keyword);
    return codes;
}();

}  // namespace

line_outcome interpret_line(conversion_state& state, std::string_view line) {
    if (line.empty()) return applied();  // a blank line, as most files have between records
    const std::string_view keyword = line_keyword(line);
    const std::uint32_t code = keyword_code(keyword);
    for (std::size_t i = 0; i < KEYWORD_COUNT; ++i) {
        if (code == KEYWORD_CODES[i]) {
            const keyword_entry& entry = KEYWORDS[i];
            // Inside a terrain block no shape line is read, not even one without a value.
            if (entry.shape && state.in_terrain) [[unlikely]] return applied();
            if (line.size() >= entry.shortest_line) return entry.apply(state, line);
            return entry.short_is_understood ? applied() : not_understood(line_status::too_short);
        }
    }
    if (keyword.starts_with('*')) return applied();  // a comment line
    if (line.find_first_not_of(" \t") == std::string_view::npos) return applied();  // a blank line
    return not_understood(keyword.empty() ? line_status::indented : line_status::unknown_keyword);
}

record_end finish_input(conversion_state& state) { return end_record(state); }

namespace {

// Whether a header line holds a "*", a word at a time: a byte is '*' where the word XOR stars has
// a zero byte. The words overlap rather than run past the line; the keyword before the value holds
// no "*". Values are too short for a call of memchr to pay.
constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101;
constexpr std::uint64_t HIGH_BITS = EVERY_BYTE * 0x80;
constexpr std::uint64_t STARS = EVERY_BYTE * static_cast<unsigned char>('*');

template <typename Word>
Word star_bits(const char* at) {
    Word word = 0;
    std::memcpy(&word, at, sizeof word);
    const Word stars = word ^ static_cast<Word>(STARS);
    return static_cast<Word>((stars - static_cast<Word>(EVERY_BYTE)) & ~stars & static_cast<Word>(HIGH_BITS));
}

bool holds_star(std::string_view line) {
    const char* const text = line.data();
    const std::size_t size = line.size();
    if (size >= sizeof(std::uint64_t)) {
        std::uint64_t found = star_bits<std::uint64_t>(text + size - sizeof(std::uint64_t));
        for (std::size_t i = 0; i + sizeof(std::uint64_t) < size; i += sizeof(std::uint64_t)) found |= star_bits<std::uint64_t>(text + i);
        return found != 0;
    }
    if (size >= sizeof(std::uint32_t)) {
        return (star_bits<std::uint32_t>(text) | star_bits<std::uint32_t>(text + size - sizeof(std::uint32_t))) != 0;
    }
    return line.find('*') != std::string_view::npos;
}

}  // namespace

std::string_view value_before_comment(std::string_view line, std::size_t position) {
    const std::string_view value = tail(line, position);
    if (!holds_star(line)) [[likely]] return value;
    return value_before_comment(value);
}

std::string_view value_before_comment(std::string_view value) {
    const std::size_t star = value.find('*');
    if (star == std::string_view::npos) return value;
    std::size_t end = star;
    while (end > 0 && is_blank(value[end - 1])) --end;
    return value.substr(0, end);
}

std::string_view status_reason(line_status status) {
    switch (status) {
        case line_status::applied: return "understood";
        case line_status::unknown_keyword: return "unknown keyword";
        case line_status::indented: return "it starts with a blank or tab";
        case line_status::too_short: return "no value";
        case line_status::coordinates_not_understood: return "coordinates not understood";
        case line_status::point_off_globe: return "point off the globe";
        case line_status::first_point_not_understood: return "first point not understood";
        case line_status::first_point_off_globe: return "first point off the globe";
        case line_status::second_point_not_understood: return "second point not understood";
        case line_status::second_point_off_globe: return "second point off the globe";
        case line_status::no_comma: return "no comma between its two points";
        case line_status::no_radius: return "no radius";
        case line_status::radius_not_positive: return "radius not above 0";
        case line_status::radius_too_large: return "radius too large";
        case line_status::too_few_values: return "fewer than three values";
        case line_status::no_start_bearing: return "no start bearing";
        case line_status::no_end_bearing: return "no end bearing";
        case line_status::bearing_too_large: return "bearing too large";
        case line_status::circle_off_globe: return "circle runs off the globe";
        case line_status::arc_off_globe: return "arc runs off the globe";
        case line_status::direction_not_understood: return "direction neither + nor -";
        case line_status::unknown_variable: return "unknown variable";
        case line_status::no_centre: return "no centre: no V X= line in this record";
        case line_status::radius_not_understood: return "radius not understood";
        case line_status::bearing_not_understood: return "bearing not understood";
        case line_status::too_many_values: return "too many values";
        case line_status::another_shape: return "a second shape in one record, written as its own outline";
        case line_status::another_shape_arc_ends_disagree: return "a second shape, and its end point off the start point's circle";
        case line_status::limit_after_outline: return "a limit after the outline of a record without it";
        case line_status::arc_ends_disagree: return "end point and start point at different distances from the centre";
    }
    return "not understood";
}
