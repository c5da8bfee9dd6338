#include "device/typ_writer.h"

#include <string>

#include "common/airspace_group.h"
#include "mapout/map_writer.h"

namespace {

// The language code of the TYP's texts: 0x04 is English.
constexpr std::string_view ENGLISH = "0x04";

void append_number(block_output& output, unsigned value) { append(output, std::to_string(value)); }

void append_line(block_output& output, const group_style& style) {
    append(output, "[_line]\r\nType=");
    append(output, line_type_text(style.line_type));
    append(output, "\r\nUseOrientation=N\r\nLineWidth=");
    append_number(output, style.line_width);
    // Two colours and no border: the first is the day's, the second the night's.
    append(output, "\r\nXpm=\"0 0 2 0\"\r\n\"1 c ");
    append(output, style.colour);
    append(output, "\"\r\n\"2 c ");
    append(output, style.night_colour);
    append(output, "\"\r\nString1=");
    append(output, ENGLISH);
    append(output, ",");
    append(output, style.title);
    append(output, "\r\n[end]\r\n\r\n");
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
    flush_output(output);
}
