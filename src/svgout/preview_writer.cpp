/*
 * Writes the preview as an SVG file in one pass, although its scale is known only after the last
 * record. The start leaves blanks for the size and the transform; each record then writes its
 * outlines in degrees, widens the common bounds and puts its name into a temporary spool. The end
 * fits the projection to those bounds, places the spooled names, adds the frame and fills in the
 * blanks. The calls must come in that order: start, records, finish. The first failure is kept in
 * the output.
 */
#include "svgout/preview_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/types.h>

#include "common/fixed_format.h"
#include "common/version.h"
#include "svgout/label_text.h"
#include "svgout/preview_frame.h"
#include "svgout/projection.h"

namespace {

// A separator and a point: " " number "," number.
constexpr std::size_t POINT_MAX_CHARS = 2 + 2 * FIXED5_MAX_CHARS;
// Limits how much is reserved at a time, so a long outline can be flushed between runs. An outline
// of 600 points goes out as 256, 256 and 88.
constexpr std::size_t POINTS_PER_RUN = 256;

// Room for the size attributes with a height of up to five digits, and for the transform with
// four numbers of up to 24 characters each (the largest possible one, an offset of at most
// 180 degrees at the largest scale, is below 3e7 and takes 15).
constexpr std::size_t SIZE_FIELD_CHARS = 64;
// The fixed text of the attribute takes 28 characters, and four numbers of 24 make it 124. The
// size attributes have 35 fixed characters, so four numbers of five digits make 55 of their 64.
// Both must be counted again when append_size or append_transform changes.
constexpr std::size_t TRANSFORM_FIELD_CHARS = 128;

constexpr std::string_view SVG_START =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\"";

// Only the first error is kept, since later ones may be mere consequences of it.
void fail(preview_output& output, int error) {
    if (output.bytes.failed) return;
    output.bytes.failed = true;
    output.bytes.error = error;
}

// Blanks that patch() writes over at the end; returns where they stand.
std::uint64_t append_blanks(preview_output& output, std::size_t count) {
    // Taken before the blanks go in, so it is the offset of the first one. XML allows blanks
    // between attributes and before the closing bracket, so those left over after the patch do no
    // harm.
    const std::uint64_t at = position(output.bytes);
    char* out = reserve(output.bytes, count);
    std::memset(out, ' ', count);
    commit(output.bytes, out + count);
    return at;
}

// Writes text, padded with blanks to `width`, over the blanks at `at`. Every byte has been
// handed to the file before.
void patch(preview_output& output, std::uint64_t at, std::size_t width, std::string text) {
    if (output.bytes.failed) return;
    // Text that is too long is refused rather than cut: a cut attribute would break the XML, and a
    // longer write would run over the markup behind the blanks.
    if (text.size() > width) {
        fail(output, EOVERFLOW);
        return;
    }
    text.resize(width, ' ');
    // Without a file the document stays in the buffer, and the offset is an index into it.
    if (output.bytes.file == nullptr) {
        std::memcpy(output.bytes.buffer.data() + at, text.data(), width);
        return;
    }
    // The offset counts from the start of the file. The seek leaves the file position in the
    // middle of the document, so nothing may be appended after a patch.
    if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
        fseeko(output.bytes.file, static_cast<off_t>(at), SEEK_SET) != 0 ||
        std::fwrite(text.data(), 1, width, output.bytes.file) != width) {
        fail(output, errno);
    }
}

// Bounds without any point are left out, and the first real ones replace the empty ones whole, so
// that the limits of empty bounds never enter a minimum or maximum.
void include(geo_bounds& bounds, const geo_bounds& more) {
    if (!more.any) return;
    if (!bounds.any) {
        bounds = more;
        return;
    }
    bounds.min_latitude = std::min(bounds.min_latitude, more.min_latitude);
    bounds.max_latitude = std::max(bounds.max_latitude, more.max_latitude);
    bounds.min_longitude = std::min(bounds.min_longitude, more.min_longitude);
    bounds.max_longitude = std::max(bounds.max_longitude, more.max_longitude);
}

// Longitude comes first, as it is the x of the transform.
char* write_point(char* out, const geo_point& point) {
    out = format_fixed5(out, point.longitude);
    *out++ = ',';
    return format_fixed5(out, point.latitude);
}

// The points of one piece of the outline, as the map has them; returns their bounds.
geo_bounds write_points(preview_output& output, const std::vector<geo_point>& points, outline_piece piece) {
    geo_bounds bounds;
    // The end is one past the last point. An empty piece writes nothing and returns bounds that
    // hold no point, which callers tell by the any flag.
    if (piece.first >= piece.end) return bounds;
    const geo_point& first = points[piece.first];
    bounds = {true, first.latitude, first.latitude, first.longitude, first.longitude};
    for (std::size_t first_in_run = piece.first; first_in_run < piece.end; first_in_run += POINTS_PER_RUN) {
        const std::size_t run_end = std::min(piece.end, first_in_run + POINTS_PER_RUN);
        // Reserves for the longest possible numbers; the commit then keeps only what was written.
        char* at = reserve(output.bytes, (run_end - first_in_run) * POINT_MAX_CHARS);
        for (std::size_t i = first_in_run; i < run_end; ++i) {
            const geo_point& point = points[i];
            *at = i == piece.first ? 'M' : ' ';
            at = write_point(at + 1, point);
            bounds.min_latitude = std::min(bounds.min_latitude, point.latitude);
            bounds.max_latitude = std::max(bounds.max_latitude, point.latitude);
            bounds.min_longitude = std::min(bounds.min_longitude, point.longitude);
            bounds.max_longitude = std::max(bounds.max_longitude, point.longitude);
        }
        commit(output.bytes, at);
        flush_if_full(output.bytes);
    }
    return bounds;
}

// Stores the fixed part and then the escaped label from output.text, which must still hold this
// record's text. Characters and bytes differ through escaping: "A&B" has 3 characters for the
// width but 7 bytes to read back. The centre is that of the bounds.
void spool_name(preview_output& output, const geo_bounds& outline, std::size_t characters) {
    if (!output.spool) {
        output.spool.reset(std::tmpfile());
        if (!output.spool) {
            fail(output, errno);
            return;
        }
    }
    const spooled_name name{
        (outline.min_longitude + outline.max_longitude) / 2.0,
        (outline.min_latitude + outline.max_latitude) / 2.0,
        outline.max_longitude - outline.min_longitude,
        outline.max_latitude - outline.min_latitude,
        characters,
        output.text.size(),
    };
    if (std::fwrite(&name, sizeof name, 1, output.spool.get()) != 1 ||
        std::fwrite(output.text.data(), 1, output.text.size(), output.spool.get()) != output.text.size()) {
        fail(output, errno);
    }
}

// Reads the spool from its start and writes each name that fits.
void write_names(preview_output& output, const preview_projection& projection) {
    std::FILE* spool = output.spool.get();
    // C requires a flush or a seek between writing a stream and reading it. The seek also brings
    // the reading to the first name.
    if (std::fflush(spool) != 0 || fseeko(spool, 0, SEEK_SET) != 0) {
        fail(output, errno);
        return;
    }
    name_grid grid = make_name_grid(projection);
    std::string element;
    spooled_name name{};
    while (!output.bytes.failed) {
        const std::size_t got = std::fread(&name, 1, sizeof name, spool);
        // Nothing read at the end of the file is the regular end of the spool.
        if (got == 0 && std::feof(spool)) return;
        // Every name went into the spool whole: anything short of that is a failure to read it.
        if (got != sizeof name) break;
        output.text.resize(name.bytes);
        if (std::fread(output.text.data(), 1, name.bytes, spool) != name.bytes) break;
        double x = 0.0;
        double y = 0.0;
        // The text has been read by now even if the name is dropped, so the spool stands at the
        // next name.
        if (!place_name(grid, projection, name, x, y)) continue;
        element.clear();
        append_name(element, x, y, output.text);
        append(output.bytes, element);
        flush_if_full(output.bytes);
    }
    // A spool that ends within a name sets no error of its own, so it is reported as EIO.
    if (!output.bytes.failed) fail(output, std::ferror(spool) ? errno : EIO);
}

void append_size(std::string& out, int height_px) {
    out += " width=\"";
    append_integer(out, CANVAS_WIDTH_PX);
    out += "\" height=\"";
    append_integer(out, height_px);
    out += "\" viewBox=\"0 0 ";
    append_integer(out, CANVAS_WIDTH_PX);
    out += ' ';
    append_integer(out, height_px);
    out += '"';
}

void append_transform(std::string& out, const preview_projection& p) {
    out += " transform=\"matrix(";
    append_fixed5(out, p.x_scale);
    out += ",0,0,";
    // Negative because latitude grows upwards and SVG's y downwards. With a scale of 150 and an
    // offset of 7500, latitude 48 comes to 7500 - 7200 = 300 px.
    append_fixed5(out, -p.y_scale);
    out += ',';
    append_fixed5(out, p.x_offset);
    out += ',';
    append_fixed5(out, p.y_offset);
    out += ")\"";
}

}  // namespace

void start_preview(preview_output& output) {
    // The labels of all records are decoded with this table, so it is loaded before the first of
    // them.
    if (!load_code_page(output.labels, code_page_iconv_name(output.code_page))) fail(output, errno);
    append(output.bytes, SVG_START);
    output.size_at = append_blanks(output, SIZE_FIELD_CHARS);
    append(output.bytes, ">\n<title>Airspaces written by zelkor ");
    append(output.bytes, PROGRAM_VERSION);
    append(output.bytes, "</title>\n");
    std::string style;
    append_style(style);
    append(output.bytes, style);
    // The graticule is used here but defined only at the end, when its step is known. SVG draws it
    // where it is used, so it lies beneath the outlines.
    append(output.bytes, "<rect class=\"background\" width=\"100%\" height=\"100%\"/>\n"
                   "<use href=\"#graticule\"/>\n"
                   "<g class=\"airspaces\"");
    output.transform_at = append_blanks(output, TRANSFORM_FIELD_CHARS);
    append(output.bytes, ">\n");
}

void write_preview_record(preview_output& output, const finished_record& record) {
    if (output.bytes.failed) return;
    const airspace_group c = record.group;
    // Counted once per record, while an outline in several pieces gives several paths, each with
    // its own title and name.
    ++output.counts[static_cast<std::size_t>(c)];
    for (std::size_t piece = 0; piece < piece_count(record); ++piece) {
        append(output.bytes, "<path class=\"airspace ");
        append(output.bytes, style_of(c).word);
        append(output.bytes, "\" d=\"");
        const outline_piece part = piece_of(record, piece);
        const geo_bounds outline = write_points(output, record.points, part);
        include(output.bounds, outline);
        // A closed shape is closed here too; a piece cut at the antimeridian is a line, as on the map.
        append(output.bytes, part.cut ? "\"><title>" : "Z\"><title>");
        output.text.clear();
        const std::size_t characters = append_label_text(output.text, record.label, output.labels);
        append(output.bytes, output.text);
        append(output.bytes, "</title></path>\n");
        if (characters > 0 && outline.any) spool_name(output, outline, characters);
        flush_if_full(output.bytes);
    }
}

void finish_preview(preview_output& output) {
    const preview_projection projection = fit_projection(output.bounds);
    // The names follow the outlines in the document, so they are drawn over them.
    append(output.bytes, "</g>\n<g class=\"names\">\n");
    if (!output.bytes.failed && output.spool) write_names(output, projection);
    output.spool.reset();
    std::string frame = "</g>\n";
    append_graticule(frame, projection, output.bounds.any);
    if (output.bounds.any) append_scale_bar(frame, projection);
    append_legend(frame, output.counts);
    frame += "</svg>\n";
    append(output.bytes, frame);
    // The patches write straight to the file, so the blanks they replace must have left the buffer
    // first.
    flush_output(output.bytes);

    std::string size;
    append_size(size, projection.height_px);
    patch(output, output.size_at, SIZE_FIELD_CHARS, size);
    std::string transform;
    append_transform(transform, projection);
    patch(output, output.transform_at, TRANSFORM_FIELD_CHARS, transform);
}
