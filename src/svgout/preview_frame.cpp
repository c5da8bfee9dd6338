/*
 * Builds the parts of the preview that depend on the final scale or on the totals, as SVG text in
 * canvas pixels. The projection turns degrees into pixels for the names, the graticule and the
 * scale bar, while the legend needs only the number of airspaces per group. Names are placed one
 * after another on a shared grid of cells, so an earlier name keeps its place and a later one that
 * would touch its cells is dropped. Apart from that grid the functions share no state: each
 * appends to the string it is given.
 */
#include "svgout/preview_frame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "common/angles.h"
#include "common/fixed_format.h"

namespace {

// The outlines are drawn in degrees under a scaling transform, so without non-scaling-stroke their
// line width would be multiplied by the scale. The 12px font of the names must stay equal to
// NAME_FONT_PX, from which their fit is worked out.
constexpr std::string_view STYLE_START =
    "<style>\n"
    ".background{fill:#f6f8fa}\n"
    ".graticule line{stroke:#c5ccd3;stroke-width:1}\n"
    ".graticule text{font:11px sans-serif;fill:#5f6b76}\n"
    ".graticule .longitude{text-anchor:middle}\n"
    ".airspace{stroke-width:1.5;fill-opacity:0.15;stroke-linejoin:round;vector-effect:non-scaling-stroke}\n"
    ".names text{font:12px sans-serif;fill:#1d2429;text-anchor:middle;"
    "paint-order:stroke;stroke:#f6f8fa;stroke-width:3;stroke-linejoin:round}\n"
    ".scale path{fill:none;stroke:#1d2429;stroke-width:2}\n"
    ".scale text,.legend text{font:12px sans-serif;fill:#1d2429}\n"
    ".legend-box{fill:#ffffff;fill-opacity:0.85;stroke:#c5ccd3}\n"
    ".swatch{stroke-width:1.5;fill-opacity:0.15}\n";

// Names.
constexpr double NAME_FONT_PX = 12.0;
// This comes to 7.2 px. No font is measured, so both the test for fit and the cells marked in
// place_name rest on this estimate.
constexpr double NAME_CHAR_WIDTH_PX = 0.6 * NAME_FONT_PX;  // the average glyph of a sans-serif face
constexpr double NAME_MIN_HEIGHT_PX = 2.0 * NAME_FONT_PX;  // a line of text and room around it
constexpr double NAME_LINE_PX = 1.5 * NAME_FONT_PX;        // a line of text with its spacing
constexpr double NAME_BASELINE_DROP_PX = 4.0;  // puts the middle of the capitals on the centre
// A name takes whole cells, so smaller cells let names stand closer together but give more of them
// to test and mark.
constexpr int GRID_CELL_PX = 8;

// Graticule: the finest of these steps, in minutes of arc, that draws at most
// MAX_GRATICULE_LINES lines across the canvas in either direction. The last always does.
constexpr long GRATICULE_STEPS_MIN[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600};
// Holds for meridians and parallels separately. The last step, 60 degrees, gives at most 7
// meridians from 180 W to 180 E and 3 parallels, so the search for a step cannot come out empty.
constexpr long MAX_GRATICULE_LINES = 12;
constexpr double MINUTES_PER_DEGREE = 60.0;
constexpr long WHOLE_MINUTES_PER_DEGREE = 60;
constexpr int LONGITUDE_LABEL_Y_PX = 30;
constexpr int LATITUDE_LABEL_X_PX = 6;
constexpr double LATITUDE_LABEL_RISE_PX = 4.0;

// Scale bar: the longest of 1, 2 and 5 times a power of ten metres that fits a quarter of the
// plot width. A degree of latitude on a sphere of the mean earth radius.
constexpr double EARTH_RADIUS_M = 6371000.0;
constexpr double METRES_PER_DEGREE = EARTH_RADIUS_M * std::numbers::pi / 180.0;
constexpr double SCALE_BAR_MAX_PX = (CANVAS_WIDTH_PX - 2 * MARGIN_PX) / 4.0;
constexpr std::uint64_t SHORTEST_SCALE_BAR_M = 10;
constexpr std::uint64_t LONGEST_SCALE_BAR_M = 50000000;  // longer than any distance on earth
constexpr std::uint64_t METRES_PER_KM = 1000;
constexpr int SCALE_BAR_FROM_BOTTOM_PX = 20;
constexpr int SCALE_BAR_TICK_PX = 6;
constexpr double SCALE_LABEL_GAP_PX = 8.0;
constexpr int SCALE_LABEL_FROM_BOTTOM_PX = 16;

// Legend: a box in the top right corner, one row per group present.
constexpr int LEGEND_WIDTH_PX = 300;
constexpr int LEGEND_X_PX = CANVAS_WIDTH_PX - MARGIN_PX - LEGEND_WIDTH_PX;
constexpr int LEGEND_Y_PX = MARGIN_PX;
constexpr int LEGEND_ROW_PX = 20;
constexpr int LEGEND_PADDING_PX = 12;
constexpr int SWATCH_X_PX = LEGEND_X_PX + 10;
constexpr int SWATCH_Y_PX = LEGEND_Y_PX + 6;
constexpr int SWATCH_PX = 14;
// The swatch spans 10 to 24 px from the left edge of the box, which leaves 8 px before the text.
constexpr int LEGEND_TEXT_X_PX = LEGEND_X_PX + 32;
constexpr int LEGEND_TEXT_Y_PX = LEGEND_Y_PX + 18;

void append_svg_number(std::string& out, double value) { append_fixed5(out, value); }

// "48°N", "48°30′N", "0°".
void append_angle(std::string& out, long minutes, char positive, char negative) {
    const long whole = minutes < 0 ? -minutes : minutes;
    append_integer(out, whole / WHOLE_MINUTES_PER_DEGREE);
    out += "\u00B0";
    const long rest = whole % WHOLE_MINUTES_PER_DEGREE;
    if (rest != 0) {
        if (rest < 10) out += '0';
        append_integer(out, rest);
        out += "\u2032";
    }
    if (minutes > 0) out += positive;
    if (minutes < 0) out += negative;
}

// Both ends are included. The defaults make an empty range, for which line_count gives 0 and a
// loop from first to last does nothing.
struct line_range {
    long first = 0;  // in steps
    long last = -1;
};

// The multiples of the step that lie between two angles, after these are cut to the limit on
// either side. From 10.2 to 11.7 degrees with a step of 30 minutes, 612 / 30 = 20.4 rounds up to
// 21 and 702 / 30 = 23.4 rounds down to 23: lines at 10.5, 11 and 11.5 degrees. When no multiple
// lies between, first is one more than last and the count is 0.
line_range lines_within(double low_deg, double high_deg, double limit_deg, long step_min) {
    low_deg = std::max(low_deg, -limit_deg);
    high_deg = std::min(high_deg, limit_deg);
    line_range range;
    if (low_deg > high_deg) return range;
    const double step = static_cast<double>(step_min);
    range.first = static_cast<long>(std::ceil(low_deg * MINUTES_PER_DEGREE / step));
    range.last = static_cast<long>(std::floor(high_deg * MINUTES_PER_DEGREE / step));
    return range;
}

long line_count(const line_range& range) { return range.last - range.first + 1; }

}  // namespace

void append_integer(std::string& out, long long value) {
    // The longest value, the lowest long long, takes 20 characters with its sign, so the
    // conversion cannot run out of room and its error code needs no look.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Adds one rule per group to the fixed rules. The group's word is the class name, and both the
// outlines and the legend's swatches carry it, so the two cannot differ in colour.
void append_style(std::string& out) {
    out += STYLE_START;
    for (std::size_t i = 0; i < GROUP_COUNT; ++i) {
        const auto c = static_cast<airspace_group>(i);
        out.append(".").append(style_of(c).word).append("{stroke:").append(style_of(c).colour);
        out.append(";fill:").append(style_of(c).colour);
        // The device's dashes, in the same pixels: the stroke does not scale with the picture.
        if (!style_of(c).dashes.empty()) out.append(";stroke-dasharray:").append(style_of(c).dashes);
        out.append("}\n");
    }
    out += "</style>\n";
}

name_grid make_name_grid(const preview_projection& projection) {
    name_grid grid;
    grid.columns = (CANVAS_WIDTH_PX + GRID_CELL_PX - 1) / GRID_CELL_PX;
    // Rounded up, so that a last partial cell is still covered: 601 px make 76 rows, not 75.
    grid.rows = (projection.height_px + GRID_CELL_PX - 1) / GRID_CELL_PX;
    grid.covered.assign(static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows), 0);
    return grid;
}

// Tests the fit first, then the cells, and marks them only once all are found free, so a refused
// name leaves the grid and x and y as they were. The order of the calls decides which of two
// competing names is shown.
bool place_name(name_grid& grid, const preview_projection& projection, const spooled_name& name, double& x, double& y) {
    const double centre_x = x_of(projection, name.centre_longitude);
    const double centre_y = y_of(projection, name.centre_latitude);
    const double text_width = static_cast<double>(name.characters) * NAME_CHAR_WIDTH_PX;
    // Width and height of the outline's bounds in pixels. A name of 10 characters needs 72 px of
    // width, and any name needs 24 px of height.
    if (text_width > name.width_deg * projection.x_scale || NAME_MIN_HEIGHT_PX > name.height_deg * projection.y_scale) return false;

    // The clamp keeps the index inside the grid where the text reaches past an edge of the canvas;
    // the part outside then counts as the border cell.
    const auto cell = [](double px, int cells) {
        return static_cast<int>(std::clamp(std::floor(px / GRID_CELL_PX), 0.0, static_cast<double>(cells - 1)));
    };
    // With 10 characters centred on x = 102 the text runs from 66 to 138 px and takes columns 8 to
    // 17. Centred on y = 50 it runs from 41 to 59 px and takes rows 5 to 7.
    const int first_column = cell(centre_x - text_width / 2.0, grid.columns);
    const int last_column = cell(centre_x + text_width / 2.0, grid.columns);
    const int first_row = cell(centre_y - NAME_LINE_PX / 2.0, grid.rows);
    const int last_row = cell(centre_y + NAME_LINE_PX / 2.0, grid.rows);
    const auto at = [&grid](int row, int column) -> unsigned char& {
        return grid.covered[static_cast<std::size_t>(row) * static_cast<std::size_t>(grid.columns) + static_cast<std::size_t>(column)];
    };
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = first_column; column <= last_column; ++column) {
            if (at(row, column) != 0) return false;
        }
    }
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = first_column; column <= last_column; ++column) at(row, column) = 1;
    }
    x = centre_x;
    y = centre_y + NAME_BASELINE_DROP_PX;
    return true;
}

// The text goes in as it is, so it must already be escaped.
void append_name(std::string& out, double x, double y, std::string_view text) {
    out += "<text x=\"";
    append_svg_number(out, x);
    out += "\" y=\"";
    append_svg_number(out, y);
    out += "\">";
    out += text;
    out += "</text>\n";
}

void append_graticule(std::string& out, const preview_projection& p, bool any_outline) {
    // The group is written even without an outline, so that a reference to its id still finds an
    // element.
    out += "<defs>\n<g id=\"graticule\" class=\"graticule\">\n";
    if (any_outline) {
        // The projection turned round: the longitudes at the left and right edges of the canvas
        // and the latitudes at its bottom and top. Pixels count downwards, so the south edge is
        // the one at the full height.
        const double west = (0.0 - p.x_offset) / p.x_scale;
        const double east = (CANVAS_WIDTH_PX - p.x_offset) / p.x_scale;
        const double south = (p.y_offset - p.height_px) / p.y_scale;
        const double north = p.y_offset / p.y_scale;
        long step = GRATICULE_STEPS_MIN[std::size(GRATICULE_STEPS_MIN) - 1];
        // The steps go from fine to coarse, so the first that keeps both directions within the
        // limit is the finest.
        for (const long candidate : GRATICULE_STEPS_MIN) {
            if (line_count(lines_within(west, east, MAX_LONGITUDE, candidate)) <= MAX_GRATICULE_LINES &&
                line_count(lines_within(south, north, MAX_LATITUDE, candidate)) <= MAX_GRATICULE_LINES) {
                step = candidate;
                break;
            }
        }
        const line_range meridians = lines_within(west, east, MAX_LONGITUDE, step);
        for (long k = meridians.first; k <= meridians.last; ++k) {
            // Each line is computed from its whole number of steps, not by adding to the one
            // before, so no rounding error builds up.
            const long minutes = k * step;
            const double x = x_of(p, static_cast<double>(minutes) / MINUTES_PER_DEGREE);
            out += "<line x1=\"";
            append_svg_number(out, x);
            out += "\" y1=\"0\" x2=\"";
            append_svg_number(out, x);
            out += "\" y2=\"";
            append_integer(out, p.height_px);
            out += "\"/>\n";
            // The line is always drawn, but its label only away from the edges, where centred text
            // could be cut off or run into the latitude labels.
            if (x >= MARGIN_PX && x <= CANVAS_WIDTH_PX - MARGIN_PX) {
                out += "<text class=\"longitude\" x=\"";
                append_svg_number(out, x);
                out += "\" y=\"";
                append_integer(out, LONGITUDE_LABEL_Y_PX);
                out += "\">";
                append_angle(out, minutes, 'E', 'W');
                out += "</text>\n";
            }
        }
        const line_range parallels = lines_within(south, north, MAX_LATITUDE, step);
        for (long k = parallels.first; k <= parallels.last; ++k) {
            const long minutes = k * step;
            const double y = y_of(p, static_cast<double>(minutes) / MINUTES_PER_DEGREE);
            out += "<line x1=\"0\" y1=\"";
            append_svg_number(out, y);
            out += "\" x2=\"";
            append_integer(out, CANVAS_WIDTH_PX);
            out += "\" y2=\"";
            append_svg_number(out, y);
            out += "\"/>\n";
            if (y >= MARGIN_PX && y <= p.height_px - MARGIN_PX) {
                out += "<text x=\"";
                append_integer(out, LATITUDE_LABEL_X_PX);
                out += "\" y=\"";
                append_svg_number(out, y - LATITUDE_LABEL_RISE_PX);
                out += "\">";
                append_angle(out, minutes, 'N', 'S');
                out += "</text>\n";
            }
        }
    }
    out += "</g>\n</defs>\n";
}

void append_scale_bar(std::string& out, const preview_projection& p) {
    // Taken from the latitude scale, because a degree of latitude has the same length everywhere
    // on the sphere while a degree of longitude shrinks towards the poles.
    const double px_per_metre = p.y_scale / METRES_PER_DEGREE;
    std::uint64_t length_m = SHORTEST_SCALE_BAR_M;
    // The candidates rise from 10, 20, 50, 100 up to 50000000, so the last one that fits is the
    // longest. If none fits, the bar stays at 10 m. At 0.01 px per metre, 10 km would take 100 px.
    for (std::uint64_t power = SHORTEST_SCALE_BAR_M; power <= LONGEST_SCALE_BAR_M; power *= 10) {
        for (const std::uint64_t mantissa : {1U, 2U, 5U}) {
            const std::uint64_t candidate = mantissa * power;
            if (candidate <= LONGEST_SCALE_BAR_M && static_cast<double>(candidate) * px_per_metre <= SCALE_BAR_MAX_PX) length_m = candidate;
        }
    }
    const double end_x = MARGIN_PX + static_cast<double>(length_m) * px_per_metre;
    const long bar_y = p.height_px - SCALE_BAR_FROM_BOTTOM_PX;
    out += "<g class=\"scale\">\n<path d=\"M";
    append_integer(out, MARGIN_PX);
    out += ',';
    append_integer(out, bar_y - SCALE_BAR_TICK_PX);
    out += 'V';
    append_integer(out, bar_y);
    out += 'H';
    append_svg_number(out, end_x);
    out += 'V';
    append_integer(out, bar_y - SCALE_BAR_TICK_PX);
    out += "\"/>\n<text x=\"";
    append_svg_number(out, end_x + SCALE_LABEL_GAP_PX);
    out += "\" y=\"";
    append_integer(out, p.height_px - SCALE_LABEL_FROM_BOTTOM_PX);
    out += "\">";
    if (length_m >= METRES_PER_KM) {
        // The division is exact, since every length from 1000 m up is 1, 2 or 5 times a power of
        // ten.
        append_integer(out, static_cast<long long>(length_m / METRES_PER_KM));
        out += " km";
    } else {
        append_integer(out, static_cast<long long>(length_m));
        out += " m";
    }
    out += "</text>\n</g>\n";
}

void append_legend(std::string& out, const std::array<std::uint64_t, GROUP_COUNT>& counts) {
    const auto rows = static_cast<int>(std::count_if(counts.begin(), counts.end(), [](std::uint64_t n) { return n > 0; }));
    out += "<g class=\"legend\">\n<rect class=\"legend-box\" x=\"";
    append_integer(out, LEGEND_X_PX);
    out += "\" y=\"";
    append_integer(out, LEGEND_Y_PX);
    out += "\" width=\"";
    append_integer(out, LEGEND_WIDTH_PX);
    out += "\" height=\"";
    // At least one row, which holds the text for an empty map. Three groups give 12 + 3 * 20 = 72
    // px.
    append_integer(out, LEGEND_PADDING_PX + LEGEND_ROW_PX * std::max(rows, 1));
    out += "\"/>\n";
    if (rows == 0) {
        out += "<text x=\"";
        append_integer(out, SWATCH_X_PX);
        out += "\" y=\"";
        append_integer(out, LEGEND_TEXT_Y_PX);
        out += "\">No airspace</text>\n";
    }
    int row = 0;
    // Groups without an airspace are passed over and do not advance the row, so the rows close up.
    // Words and titles are not escaped here, so the style table must hold them ready for XML.
    for (std::size_t i = 0; i < GROUP_COUNT; ++i) {
        if (counts[i] == 0) continue;
        const auto c = static_cast<airspace_group>(i);
        out += "<rect class=\"swatch ";
        out += style_of(c).word;
        out += "\" x=\"";
        append_integer(out, SWATCH_X_PX);
        out += "\" y=\"";
        append_integer(out, SWATCH_Y_PX + LEGEND_ROW_PX * row);
        out += "\" width=\"";
        append_integer(out, SWATCH_PX);
        out += "\" height=\"";
        append_integer(out, SWATCH_PX);
        out += "\"/>\n<text x=\"";
        append_integer(out, LEGEND_TEXT_X_PX);
        out += "\" y=\"";
        append_integer(out, LEGEND_TEXT_Y_PX + LEGEND_ROW_PX * row);
        out += "\">";
        out += style_of(c).title;
        out += ": ";
        append_integer(out, static_cast<long long>(counts[i]));
        out += "</text>\n";
        ++row;
    }
    out += "</g>\n";
}
