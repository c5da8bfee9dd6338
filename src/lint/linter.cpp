#include "lint/linter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "common/altitude.h"
#include "common/ascii.h"
#include "common/fixed_format.h"
#include "common/outline.h"
#include "common/quoted_text.h"
#include "geometry/planar.h"

namespace {

// A limit's value stands after "AL " or "AH ".
constexpr std::size_t LIMIT_VALUE_COLUMN = 4;
constexpr double SQUARE_METRES_PER_KM2 = 1000.0 * 1000.0;
constexpr int METRE_DECIMALS = 1;
constexpr int AREA_DECIMALS = 4;
// Corners closer than this to the one before them are one: the map writes degrees to five
// decimals, a metre or so, and the last point of a circle lies a hair from its first.
constexpr double SAME_CORNER_M = 0.5;

void append_decimal(std::string& out, double value, int decimals) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    out.append(text, result.ec == std::errc{} ? result.ptr : text);
}

// "48.21234 N 017.10000 E"
void append_place(std::string& out, geo_point place) {
    const auto append_angle = [&](double value, std::size_t whole_digits, char positive, char negative) {
        std::string digits;
        append_fixed5(digits, std::fabs(value));
        const std::size_t whole = digits.find('.');
        if (whole < whole_digits) out.append(whole_digits - whole, '0');
        out.append(digits).append(" ") += value < 0 ? negative : positive;
    };
    append_angle(place.latitude, 2, 'N', 'S');
    out += ' ';
    append_angle(place.longitude, 3, 'E', 'W');
}

// The line a finding about the whole record stands at: its AN line, or its first.
std::size_t record_line(const finished_record& record) { return record.name_line != 0 ? record.name_line : record.first_line; }

// ': "NAME"', or nothing for a record without a name.
void append_name(std::string& out, const finished_record& record) {
    if (record.name_line == 0) return;
    out += ": ";
    append_quoted(out, record.texts.name);
}

void add(linter& lint, check_kind kind, std::size_t line, std::string text, std::size_t column = 0) {
    if (is_off(lint.off, kind)) return;
    lint.findings.push_back({kind, line, column, false, {}, std::move(text)});
}

void add_at(linter& lint, check_kind kind, std::size_t line, geo_point place, std::string text) {
    if (is_off(lint.off, kind)) return;
    lint.findings.push_back({kind, line, 0, true, place, std::move(text)});
}

void check_class(linter& lint, const finished_record& record) {
    if (!strip_blanks(record.texts.airspace_class).empty()) return;
    std::string text = record.class_line == 0 ? "record has no class: no AC line" : "AC line gives no class";
    append_name(text, record);
    add(lint, check_kind::missing_class, record.class_line != 0 ? record.class_line : record_line(record), std::move(text));
}

// What one limit is called in the messages.
struct limit_words {
    std::string_view keyword;  // "AL"
    std::string_view what;     // "lower limit"
};
constexpr limit_words LOWER = {"AL", "lower limit"};
constexpr limit_words UPPER = {"AH", "upper limit"};

void check_present(linter& lint, const finished_record& record, const std::string& value, std::size_t line,
                   std::size_t first_line, limit_words words) {
    if (strip_blanks(value).empty()) {
        std::string text;
        if (line == 0) {
            text.append("record has no ").append(words.what).append(": no ").append(words.keyword).append(" line");
        } else {
            text.append(words.keyword).append(" line gives no ").append(words.what);
        }
        append_name(text, record);
        add(lint, check_kind::limits_missing, line != 0 ? line : record_line(record), std::move(text));
    }
    if (first_line != 0 && first_line != line) {
        std::string text(words.keyword);
        text.append(" given twice, first at line ").append(std::to_string(first_line)).append(": the last one counts: ");
        append_quoted(text, value);
        add(lint, check_kind::limits_twice, line, std::move(text), LIMIT_VALUE_COLUMN);
    }
}

// Flight levels against heights above sea level by FL x 100 ft; heights above ground only among
// themselves.
bool comparable(altitude_reference a, altitude_reference b) {
    const auto sea_or_level = [](altitude_reference r) {
        return r == altitude_reference::sea_level || r == altitude_reference::flight_level;
    };
    if (a == altitude_reference::ground && b == altitude_reference::ground) return true;
    return sea_or_level(a) && sea_or_level(b);
}

void check_limits(linter& lint, const finished_record& record) {
    const record_texts& texts = record.texts;
    check_present(lint, record, texts.lower_limit, record.lower_line, record.first_lower_line, LOWER);
    check_present(lint, record, texts.upper_limit, record.upper_line, record.first_upper_line, UPPER);
    const altitude lower = read_altitude(texts.lower_limit);
    const altitude upper = read_altitude(texts.upper_limit);
    if (lower.reference == altitude_reference::unlimited) {
        std::string text = "lower limit ";
        append_quoted(text, texts.lower_limit);
        text += " is unlimited: the zone has no height";
        add(lint, check_kind::limits_no_height, record.lower_line, std::move(text), LIMIT_VALUE_COLUMN);
    }
    if (upper.reference == altitude_reference::ground && upper.feet == 0.0) {
        std::string text = "upper limit ";
        append_quoted(text, texts.upper_limit);
        text += " is the ground: the zone has no height";
        add(lint, check_kind::limits_no_height, record.upper_line, std::move(text), LIMIT_VALUE_COLUMN);
    }
    if (comparable(lower.reference, upper.reference) && lower.feet > upper.feet) {
        std::string text = "lower limit ";
        append_quoted(text, texts.lower_limit);
        text += " above upper limit ";
        append_quoted(text, texts.upper_limit);
        text.append(" (AH at line ").append(std::to_string(record.upper_line)).append(")");
        add(lint, check_kind::limits_upside_down, record.lower_line, std::move(text), LIMIT_VALUE_COLUMN);
    }
}

double metres_between(geo_point a, geo_point b) {
    const geo_point both[] = {a, b};
    const local_frame frame = frame_around(both, 2);
    const planar_point pa = to_local(frame, a);
    const planar_point pb = to_local(frame, b);
    return std::hypot(pa.x - pb.x, pa.y - pb.y);
}

// Where the shape that holds the traced point starts.
std::size_t shape_start_of(const finished_record& record, std::size_t point) {
    std::size_t start = 0;
    for (const std::size_t s : record.shape_starts) {
        if (s <= point) start = s;
    }
    return start;
}

// An arc that starts its shape has no point before it.
void check_arc_starts(linter& lint, const finished_record& record) {
    for (const traced_arc& arc : record.arc_starts) {
        if (arc.point >= record.traced_points.size() || arc.point == shape_start_of(record, arc.point)) continue;
        const geo_point before = record.traced_points[arc.point - 1];
        const geo_point start = record.traced_points[arc.point];
        const double d = metres_between(before, start);
        if (!(d > ARC_JUMP_NEAR_M && d < ARC_JUMP_FAR_M && d < ARC_JUMP_RADIUS_SHARE * arc.radius_m)) continue;
        std::string text = "arc starts ";
        append_decimal(text, d, METRE_DECIMALS);
        text.append(" m from the point before it, at line ").append(std::to_string(record.point_lines[arc.point - 1]));
        text += ": a short zig-zag where they were meant to meet";
        add_at(lint, check_kind::arc_start_jumps, record.point_lines[arc.point], start, std::move(text));
    }
}

// Fewer than three distinct points: no area at all.
bool has_three_distinct(const std::vector<geo_point>& points) {
    const auto same = [](geo_point a, geo_point b) { return a.latitude == b.latitude && a.longitude == b.longitude; };
    const geo_point first = points.front();
    std::size_t i = 1;
    while (i < points.size() && same(points[i], first)) ++i;
    if (i == points.size()) return false;
    const geo_point second = points[i];
    for (; i < points.size(); ++i) {
        if (!same(points[i], first) && !same(points[i], second)) return true;
    }
    return false;
}

struct edge_box {
    std::size_t edge = 0;  // from corner `edge` to corner `edge + 1`
    double west = 0.0, east = 0.0, south = 0.0, north = 0.0;
};

// Both ends of each edge strictly on either side of the other: a proper crossing, which neither
// a touch at a point nor a run back along the outline is. GEOS's robust orientation decides it.
bool cross_properly(planar_point a0, planar_point a1, planar_point b0, planar_point b1) {
    GEOSContextHandle_t context = geos_context();
    const int o1 = GEOSOrientationIndex_r(context, a0.x, a0.y, a1.x, a1.y, b0.x, b0.y);
    const int o2 = GEOSOrientationIndex_r(context, a0.x, a0.y, a1.x, a1.y, b1.x, b1.y);
    if (o1 == 0 || o2 == 0 || o1 == o2 || std::abs(o1) > 1 || std::abs(o2) > 1) return false;
    const int o3 = GEOSOrientationIndex_r(context, b0.x, b0.y, b1.x, b1.y, a0.x, a0.y);
    const int o4 = GEOSOrientationIndex_r(context, b0.x, b0.y, b1.x, b1.y, a1.x, a1.y);
    return o3 != 0 && o4 != 0 && o3 != o4 && std::abs(o3) <= 1 && std::abs(o4) <= 1;
}

bool near(planar_point a, planar_point b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < SAME_CORNER_M * SAME_CORNER_M;
}

// The shape's corners in the frame, each apart from the one before it, the last one the first.
void find_corners(const local_frame& frame, const std::vector<geo_point>& points, const std::vector<std::size_t>& lines,
                  std::vector<corner>& corners) {
    corners.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const planar_point p = to_local(frame, points[i]);
        const std::size_t line = lines[i];
        if (!corners.empty() && near(corners.back().at, p)) continue;
        corners.push_back({p, line});
    }
    if (corners.size() > 1 && near(corners.back().at, corners.front().at)) corners.back() = corners.front();
}

// "12" for an edge within one line (of an arc, say), "12-13" for one between two.
void append_edge(std::string& out, std::size_t from, std::size_t to) {
    out += std::to_string(from);
    if (from != to) out.append("-").append(std::to_string(to));
}

// Every proper crossing of two edges, found by sweeping the edges' boxes from west to east.
void check_crossings(linter& lint, const std::vector<corner>& corners, const local_frame& frame) {
    if (corners.size() < 4) return;
    const std::size_t edges = corners.size() - 1;
    std::vector<edge_box> boxes(edges);
    for (std::size_t i = 0; i < edges; ++i) {
        const planar_point a = corners[i].at, b = corners[i + 1].at;
        boxes[i] = {i, std::fmin(a.x, b.x), std::fmax(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.y, b.y)};
    }
    std::sort(boxes.begin(), boxes.end(), [](const edge_box& a, const edge_box& b) { return a.west < b.west; });
    struct crossing {
        std::size_t line;  // the first of the edges' lines
        std::size_t low_from, low_to, high_from, high_to;
        planar_point at;
    };
    std::vector<crossing> found;
    GEOSContextHandle_t context = geos_context();
    for (std::size_t i = 0; i < edges; ++i) {
        const edge_box& a = boxes[i];
        for (std::size_t j = i + 1; j < edges && boxes[j].west <= a.east; ++j) {
            const edge_box& b = boxes[j];
            if (b.south > a.north || b.north < a.south) continue;
            const std::size_t low = std::min(a.edge, b.edge), high = std::max(a.edge, b.edge);
            if (high == low + 1 || (low == 0 && high == edges - 1)) continue;  // they share a corner
            const planar_point a0 = corners[low].at, a1 = corners[low + 1].at;
            const planar_point b0 = corners[high].at, b1 = corners[high + 1].at;
            if (!cross_properly(a0, a1, b0, b1)) continue;
            planar_point at = a0;
            if (GEOSSegmentIntersection_r(context, a0.x, a0.y, a1.x, a1.y, b0.x, b0.y, b1.x, b1.y, &at.x, &at.y) != 1) continue;
            // A crossing a hair from a corner is an outline that touches itself there, but for
            // the last bits of the numbers.
            if (near(at, a0) || near(at, a1) || near(at, b0) || near(at, b1)) continue;
            const std::size_t lines[] = {corners[low].line, corners[low + 1].line, corners[high].line, corners[high + 1].line};
            found.push_back({*std::min_element(std::begin(lines), std::end(lines)), lines[0], lines[1], lines[2], lines[3], at});
        }
    }
    std::sort(found.begin(), found.end(), [](const crossing& a, const crossing& b) {
        if (a.line != b.line) return a.line < b.line;
        return a.low_from != b.low_from ? a.low_from < b.low_from : a.high_from < b.high_from;
    });
    for (const crossing& c : found) {
        const geo_point place = from_local(frame, c.at);
        std::string text = "outline crosses itself near ";
        append_place(text, place);
        text += " (edges at lines ";
        append_edge(text, c.low_from, c.low_to);
        text += " and ";
        append_edge(text, c.high_from, c.high_to);
        text += ")";
        add_at(lint, check_kind::crossing_outline, c.line, place, std::move(text));
    }
}

// The area it encloses, where a crossing outline counts each of its loops once.
double enclosed_area(GEOSGeometry* polygon, bool valid) {
    GEOSContextHandle_t context = geos_context();
    double area = -1.0;
    if (GEOSArea_r(context, polygon, &area) == 0) area = -1.0;
    // The loops of a crossing outline may take from each other's area, never add to it: only a
    // small one needs mending to be measured.
    if (valid || area >= TINY_AREA_M2) return area;
    GEOSGeometry* mended = GEOSMakeValid_r(context, polygon);
    if (mended == nullptr) return -1.0;
    if (GEOSArea_r(context, mended, &area) == 0) area = -1.0;
    GEOSGeom_destroy_r(context, mended);
    return area;
}

// One shape of the record, closed (its last point is its first), with the line of each point.
void check_shape(linter& lint, const finished_record& record, const std::vector<geo_point>& points,
                 const std::vector<std::size_t>& lines) {
    if (is_single_point(points)) return;  // said already, as the record is written
    if (!has_three_distinct(points)) {
        std::string text = "outline has fewer than three distinct points";
        append_name(text, record);
        add_at(lint, check_kind::degenerate_outline, record_line(record), points.front(), std::move(text));
        return;
    }
    const bool crossings = !is_off(lint.off, check_kind::crossing_outline);
    const bool tiny = !is_off(lint.off, check_kind::tiny_outline);
    if (!crossings && !tiny) return;
    const local_frame frame = frame_around(points);
    find_corners(frame, points, lines, lint.corners);
    lint.ring.clear();
    for (const corner& c : lint.corners) lint.ring.push_back(c.at);
    GEOSContextHandle_t context = geos_context();
    GEOSGeometry* polygon = planar_polygon(lint.ring);
    if (polygon == nullptr) return;
    // Most outlines are valid, and a valid one has no crossing: GEOS tells that at little cost.
    const bool valid = GEOSisValid_r(context, polygon) == 1;
    if (!valid && crossings) check_crossings(lint, lint.corners, frame);
    if (tiny) {
        const double area = enclosed_area(polygon, valid);
        if (area >= 0.0 && area < TINY_AREA_M2) {
            std::string text = "outline encloses ";
            if (area == 0.0) {
                text += "no area";
            } else {
                text += "only ";
                append_decimal(text, area / SQUARE_METRES_PER_KM2, AREA_DECIMALS);
                text += " square km, under 0.01";
            }
            append_name(text, record);
            add_at(lint, check_kind::tiny_outline, record_line(record), points.front(), std::move(text));
        }
    }
    GEOSGeom_destroy_r(context, polygon);
}

// Each shape on its own, and all of them, closed one after another, in lint.whole.
void check_shapes(linter& lint, const finished_record& record) {
    lint.whole.clear();
    const std::size_t count = record.traced_points.size();
    for (std::size_t s = 0; s <= record.shape_starts.size(); ++s) {
        const std::size_t first = s == 0 ? 0 : record.shape_starts[s - 1];
        const std::size_t end = s < record.shape_starts.size() ? record.shape_starts[s] : count;
        if (first >= end || end > count || record.point_lines.size() != count) continue;
        const auto from = static_cast<std::ptrdiff_t>(first), to = static_cast<std::ptrdiff_t>(end);
        lint.shape.assign(record.traced_points.begin() + from, record.traced_points.begin() + to);
        lint.shape.push_back(lint.shape.front());
        lint.shape_lines.assign(record.point_lines.begin() + from, record.point_lines.begin() + to);
        lint.shape_lines.push_back(lint.shape_lines.front());
        check_shape(lint, record, lint.shape, lint.shape_lines);
        lint.whole.insert(lint.whole.end(), lint.shape.begin(), lint.shape.end());
    }
}

// A limit's feet on one scale for the heights of two layers: above sea level, a flight level by
// FL x 100 ft, the ground as 0 ft; NaN for a height above the ground or a limit not understood.
double layer_feet(const std::string& limit) {
    const altitude a = read_altitude(limit);
    switch (a.reference) {
        case altitude_reference::sea_level:
        case altitude_reference::flight_level:
        case altitude_reference::unlimited: return a.feet;
        case altitude_reference::ground: return a.feet == 0.0 ? 0.0 : std::nan("");
        case altitude_reference::not_understood: break;
    }
    return std::nan("");
}

struct layer {
    double lower_feet, upper_feet;
};

// Heights that can't be compared may overlap. Layers that only meet do not.
bool heights_overlap(std::size_t tag, const void* context) {
    const auto& [kept, now] = *static_cast<const std::pair<const linter*, layer>*>(context);
    const linter::kept_record& before = kept->kept[tag];
    const bool below = now.upper_feet <= before.lower_feet;  // false with NaN
    const bool above = now.lower_feet >= before.upper_feet;
    return !below && !above;
}

void check_duplicate(linter& lint, const finished_record& record) {
    if (is_off(lint.off, check_kind::duplicate_airspace) || record.name_line == 0 || record.single_point) return;
    std::string key = normalized_name(record.texts.name);
    if (key.empty()) return;
    const layer heights{layer_feet(record.texts.lower_limit), layer_feet(record.texts.upper_limit)};
    const std::pair<const linter*, layer> context{&lint, heights};
    const std::vector<geo_point>& points = lint.whole;
    if (points.empty()) return;
    const std::size_t first = find_same_outline(lint.outlines, key, points, DUPLICATE_METRES, heights_overlap, &context);
    if (first == NO_OUTLINE) {
        keep_outline(lint.outlines, key, points, lint.kept.size());
        lint.kept.push_back({record.name_line, heights.lower_feet, heights.upper_feet});
        return;
    }
    std::string text = "same airspace as at line ";
    text.append(std::to_string(lint.kept[first].name_line)).append(": its outline within 50 m, its heights overlapping");
    append_name(text, record);
    add_at(lint, check_kind::duplicate_airspace, record.name_line, points.front(), std::move(text));
}

}  // namespace

std::string normalized_name(std::string_view name) {
    std::string key;
    bool blank = false;
    for (const char c : strip_blanks(name)) {
        if (is_blank(c)) {
            blank = true;
            continue;
        }
        if (blank) key += ' ';
        blank = false;
        key += ascii_upper(c);
    }
    return key;
}

void lint_record(linter& lint, const finished_record& record) {
    lint.findings.clear();
    if (record.points.empty()) return;
    check_class(lint, record);
    check_limits(lint, record);
    check_arc_starts(lint, record);
    check_shapes(lint, record);
    check_duplicate(lint, record);
    std::stable_sort(lint.findings.begin(), lint.findings.end(), [](const finding& a, const finding& b) { return a.line < b.line; });
}
