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
constexpr std::size_t POINTS_PER_RUN = 256;

// Room for the size attributes with a height of up to five digits, and for the transform with
// four numbers of up to 24 characters each (the largest possible one, an offset of at most
// 180 degrees at the largest scale, is below 3e7 and takes 15).
constexpr std::size_t SIZE_FIELD_CHARS = 64;
constexpr std::size_t TRANSFORM_FIELD_CHARS = 128;

constexpr std::string_view START =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\"";

void fail(preview_output& output, int error) {
    if (output.failed) return;
    output.failed = true;
    output.error = error;
}

void flush_preview(preview_output& output) {
    if (output.file == nullptr) return;
    if (!output.failed && output.used > 0 && std::fwrite(output.buffer.data(), 1, output.used, output.file) != output.used) {
        fail(output, errno);
    }
    output.handed_over += output.used;
    output.used = 0;
}

// Room for `size` more bytes after the used ones: hands the buffer to the file first when it is
// full, and grows it when that is not enough.
char* reserve(preview_output& output, std::size_t size) {
    if (output.used + size > output.buffer.size()) {
        flush_preview(output);
        if (output.used + size > output.buffer.size()) {
            // A preview on its way to a file needs one block; one kept in memory grows as it goes.
            const std::size_t least = output.file != nullptr ? PREVIEW_BLOCK_BYTES + POINTS_PER_RUN * POINT_MAX_CHARS : 0;
            output.buffer.resize(std::max({output.used + size, 2 * output.buffer.size(), least}));
        }
    }
    return output.buffer.data() + output.used;
}

void commit(preview_output& output, const char* end) { output.used = static_cast<std::size_t>(end - output.buffer.data()); }

void append(preview_output& output, std::string_view text) {
    char* at = reserve(output, text.size());
    std::memcpy(at, text.data(), text.size());
    commit(output, at + text.size());
}

void flush_if_full(preview_output& output) {
    if (output.used >= PREVIEW_BLOCK_BYTES) flush_preview(output);
}

std::uint64_t position(const preview_output& output) { return output.handed_over + output.used; }

// Blanks that patch() writes over at the end; returns where they stand.
std::uint64_t append_blanks(preview_output& output, std::size_t count) {
    const std::uint64_t at = position(output);
    char* out = reserve(output, count);
    std::memset(out, ' ', count);
    commit(output, out + count);
    return at;
}

// Writes text, padded with blanks to `width`, over the blanks at `at`. Every byte has been
// handed to the file before.
void patch(preview_output& output, std::uint64_t at, std::size_t width, std::string text) {
    if (output.failed) return;
    if (text.size() > width) {
        fail(output, EOVERFLOW);
        return;
    }
    text.resize(width, ' ');
    if (output.file == nullptr) {
        std::memcpy(output.buffer.data() + at, text.data(), width);
        return;
    }
    if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
        fseeko(output.file, static_cast<off_t>(at), SEEK_SET) != 0 ||
        std::fwrite(text.data(), 1, width, output.file) != width) {
        fail(output, errno);
    }
}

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

char* write_point(char* out, const geo_point& point) {
    out = format_fixed5(out, point.longitude);
    *out++ = ',';
    return format_fixed5(out, point.latitude);
}

// The outline's points from the first to the last, as the map has them; returns their bounds.
geo_bounds write_points(preview_output& output, const std::vector<geo_point>& points) {
    geo_bounds bounds;
    if (points.empty()) return bounds;
    bounds = {true, points[0].latitude, points[0].latitude, points[0].longitude, points[0].longitude};
    for (std::size_t first_in_run = 0; first_in_run < points.size(); first_in_run += POINTS_PER_RUN) {
        const std::size_t run_end = std::min(points.size(), first_in_run + POINTS_PER_RUN);
        char* at = reserve(output, (run_end - first_in_run) * POINT_MAX_CHARS);
        for (std::size_t i = first_in_run; i < run_end; ++i) {
            const geo_point& point = points[i];
            *at = i == 0 ? 'M' : ' ';
            at = write_point(at + 1, point);
            bounds.min_latitude = std::min(bounds.min_latitude, point.latitude);
            bounds.max_latitude = std::max(bounds.max_latitude, point.latitude);
            bounds.min_longitude = std::min(bounds.min_longitude, point.longitude);
            bounds.max_longitude = std::max(bounds.max_longitude, point.longitude);
        }
        commit(output, at);
        flush_if_full(output);
    }
    append(output, "Z");
    return bounds;
}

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
    if (std::fflush(spool) != 0 || fseeko(spool, 0, SEEK_SET) != 0) {
        fail(output, errno);
        return;
    }
    name_grid grid = make_name_grid(projection);
    std::string element;
    spooled_name name{};
    while (!output.failed) {
        const std::size_t got = std::fread(&name, 1, sizeof name, spool);
        if (got == 0 && std::feof(spool)) return;
        // Every name went into the spool whole: anything short of that is a failure to read it.
        if (got != sizeof name) break;
        output.text.resize(name.bytes);
        if (std::fread(output.text.data(), 1, name.bytes, spool) != name.bytes) break;
        double x = 0.0;
        double y = 0.0;
        if (!place_name(grid, projection, name, x, y)) continue;
        element.clear();
        append_name(element, x, y, output.text);
        append(output, element);
        flush_if_full(output);
    }
    if (!output.failed) fail(output, std::ferror(spool) ? errno : EIO);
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
    append_fixed5(out, -p.y_scale);
    out += ',';
    append_fixed5(out, p.x_offset);
    out += ',';
    append_fixed5(out, p.y_offset);
    out += ")\"";
}

}  // namespace

std::string_view preview_text(const preview_output& output) { return {output.buffer.data(), output.used}; }

void start_preview(preview_output& output) {
    append(output, START);
    output.size_at = append_blanks(output, SIZE_FIELD_CHARS);
    append(output, ">\n<title>Airspaces written by zelkor ");
    append(output, PROGRAM_VERSION);
    append(output, "</title>\n");
    std::string style;
    append_style(style);
    append(output, style);
    append(output, "<rect class=\"background\" width=\"100%\" height=\"100%\"/>\n"
                   "<use href=\"#graticule\"/>\n"
                   "<g class=\"airspaces\"");
    output.transform_at = append_blanks(output, TRANSFORM_FIELD_CHARS);
    append(output, ">\n");
}

void write_preview_record(preview_output& output, const finished_record& record) {
    if (output.failed) return;
    const category c = category_of_class(record.airspace_class);
    ++output.counts[static_cast<std::size_t>(c)];
    append(output, "<path class=\"airspace ");
    append(output, category_word(c));
    append(output, "\" d=\"");
    const geo_bounds outline = write_points(output, record.points);
    include(output.bounds, outline);
    append(output, "\"><title>");
    output.text.clear();
    const std::size_t characters = append_label_text(output.text, record.label);
    append(output, output.text);
    append(output, "</title></path>\n");
    if (characters > 0 && outline.any) spool_name(output, outline, characters);
    flush_if_full(output);
}

void finish_preview(preview_output& output) {
    const preview_projection projection = fit_projection(output.bounds);
    append(output, "</g>\n<g class=\"names\">\n");
    if (!output.failed && output.spool) write_names(output, projection);
    output.spool.reset();
    std::string frame = "</g>\n";
    append_graticule(frame, projection, output.bounds.any);
    if (output.bounds.any) append_scale_bar(frame, projection);
    append_legend(frame, output.counts);
    frame += "</svg>\n";
    append(output, frame);
    flush_preview(output);

    std::string size;
    append_size(size, projection.height_px);
    patch(output, output.size_at, SIZE_FIELD_CHARS, size);
    std::string transform;
    append_transform(transform, projection);
    patch(output, output.transform_at, TRANSFORM_FIELD_CHARS, transform);
}
