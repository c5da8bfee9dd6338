#include "device/typ_writer.h"

#include <string>

#include "common/airspace_group.h"
#include "mapout/map_writer.h"

namespace {

// The language code of the TYP's texts: 0x04 is English.
constexpr std::string_view ENGLISH = "0x04";
// A line bitmap is always this wide.
constexpr std::size_t LINE_BITMAP_WIDTH = 32;
// A label point is a small dot of its group's colour: the text beside it is what shows.
constexpr unsigned DOT_SIZE = 3;

void append_number(block_output& output, std::size_t value) { append(output, std::to_string(value)); }

// One colour of a picture: ends the XPM string before it and starts its own, "1 c #rrggbb".
void append_colour(block_output& output, std::string_view symbol, std::string_view colour) {
    append(output, "\"\r\n\"");
    append(output, symbol);
    append(output, " c ");
    append(output, colour);
}

// The section's name in the device's legend, and the section's end.
void append_title(block_output& output, std::string_view title) {
    append(output, "\r\nString1=");
    append(output, ENGLISH);
    append(output, ",");
    append(output, title);
    append(output, "\r\n[end]\r\n\r\n");
}

// One row of a line bitmap: the dash pattern repeated over its width, '1' on and '0' off.
std::string dash_row(std::string_view dashes) {
    std::string pattern;
    bool on = true;
    std::size_t at = 0;
    while (at < dashes.size()) {
        std::size_t end = dashes.find(' ', at);
        if (end == std::string_view::npos) end = dashes.size();
        std::size_t length = 0;
        for (std::size_t i = at; i < end; ++i) length = length * 10 + static_cast<std::size_t>(dashes[i] - '0');
        pattern.append(length, on ? '1' : '0');
        on = !on;
        at = end + 1;
    }
    std::string row;
    while (!pattern.empty() && row.size() < LINE_BITMAP_WIDTH) row += pattern;
    row.resize(LINE_BITMAP_WIDTH);
    return row;
}

void append_line(block_output& output, const group_style& style) {
    append(output, "[_line]\r\nType=");
    append(output, line_type_text(style.line_type));
    append(output, "\r\nUseOrientation=N");
    if (style.dashes.empty()) {
        append(output, "\r\nLineWidth=");
        append_number(output, style.line_width);
        // Two colours and no border: the first is the day's, the second the night's.
        append(output, "\r\nXpm=\"0 0 2 0");
        append_colour(output, "1", style.colour);
        append_colour(output, "2", style.night_colour);
    } else {
        // A bitmap as high as the line is wide, of the day's colour on nothing, and the night's.
        append(output, "\r\nXpm=\"");
        append_number(output, LINE_BITMAP_WIDTH);
        append(output, " ");
        append_number(output, style.line_width);
        append(output, " 4 1");
        append_colour(output, "1", style.colour);
        append_colour(output, "0", "none");
        append_colour(output, "3", style.night_colour);
        append_colour(output, "4", "none");
        const std::string row = dash_row(style.dashes);
        for (unsigned i = 0; i < style.line_width; ++i) {
            append(output, "\"\r\n\"");
            append(output, row);
        }
    }
    append(output, "\"");
    append_title(output, style.title);
}

// A square dot of one colour, as the XPM text of a point's picture: its size, then its rows.
void append_dot(block_output& output, std::string_view colour) {
    append_number(output, DOT_SIZE);
    append(output, " ");
    append_number(output, DOT_SIZE);
    append(output, " 1 1");
    append_colour(output, "1", colour);
    for (unsigned i = 0; i < DOT_SIZE; ++i) {
        append(output, "\"\r\n\"");
        append(output, std::string(DOT_SIZE, '1'));
    }
}

void append_point(block_output& output, const group_style& style) {
    append(output, "[_point]\r\nType=");
    append(output, line_type_text(style.point_type));
    append(output, "\r\nDayXpm=\"");
    append_dot(output, style.colour);
    append(output, "\"\r\nNightXpm=\"");
    append_dot(output, style.night_colour);
    append(output, "\"\r\nFontStyle=NormalFont\r\nDayCustomColor=");
    append(output, style.colour);
    append(output, "\r\nNightCustomColor=");
    append(output, style.night_colour);
    append_title(output, style.title);
}

}  // namespace

void write_typ(block_output& output, const typ_settings& settings) {
    append(output, "[_id]\r\nFID=");
    append_number(output, settings.family_id);
    append(output, "\r\nProductCode=");
    append_number(output, settings.product_id);
    append(output, "\r\nCodePage=");
    append_number(output, settings.code_page);
    append(output, "\r\n[end]\r\n\r\n");
    for (std::size_t g = 0; g < GROUP_COUNT; ++g) append_line(output, style_of(static_cast<airspace_group>(g)));
    for (std::size_t g = 0; g < GROUP_COUNT; ++g) append_point(output, style_of(static_cast<airspace_group>(g)));
    flush_output(output);
}
