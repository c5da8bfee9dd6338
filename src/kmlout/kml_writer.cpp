/*
 * Turns finished records into KML placemarks and joins them into one document with a folder per
 * group. write_kml_record reads the two limits as heights, cuts the outline into parts and appends
 * a placemark to the temporary spool of the record's group, so records may come in any order of
 * groups. finish_kml then writes the head and styles and copies in each spool that holds
 * placemarks, so it has to run after the last record. The rings and text in kml_output are scratch
 * space reused from record to record. The first failure stays in output.bytes, and later records
 * are then skipped.
 */
#include "kmlout/kml_writer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>

#include "common/altitude.h"
#include "common/ascii.h"
#include "common/fixed_format.h"
#include "common/version.h"

namespace {

constexpr double METRES_PER_FOOT = 0.3048;
constexpr double HIGHEST_DRAWN_FEET = 660 * FEET_PER_FLIGHT_LEVEL;  // FL 660

// The modes say what a height counts from: sea level, the terrain, or nothing, as a clamped
// geometry ignores its height.
constexpr std::string_view ABSOLUTE = "absolute";
constexpr std::string_view RELATIVE_TO_GROUND = "relativeToGround";
constexpr std::string_view CLAMP_TO_GROUND = "clampToGround";

// Faces are drawn at this opacity (of 255), the lines whole.
constexpr std::string_view FACE_ALPHA = "66";
constexpr std::string_view LINE_ALPHA = "ff";

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD, for what XML can't hold

// A separator and a position: " " longitude "," latitude "," height.
constexpr std::size_t KML_POSITION_MAX_CHARS = 3 + 3 * FIXED5_MAX_CHARS;
constexpr std::size_t COPY_BYTES = std::size_t{1} << 16;

constexpr std::string_view KML_START =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>Airspaces written by zelkor ";

// Keeps the first error: a later one is often only a consequence of it and would hide the cause.
void fail(block_output& bytes, int error) {
    if (bytes.failed) return;
    bytes.failed = true;
    bytes.error = error;
}

// XML text: &, < and > escaped; control characters other than tab, line feed and carriage
// return, which XML 1.0 can't hold, become U+FFFD.
void append_xml_text(std::string& out, std::string_view text) {
    // Quotes pass unescaped, so the result suits element content but not an attribute value.
    for (const char c : text) {
        // Compared as unsigned, since the bytes of a multibyte UTF-8 character are negative where
        // char is signed and would be taken for control characters.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\t': case '\n': case '\r': out += c; break;
            default:
                if (byte < FIRST_PRINTABLE) {
                    out += REPLACEMENT;
                } else {
                    out += c;
                }
        }
    }
}

char* write_height(char* out, double metres) {
    // Centimetres are more than any limit says.
    const auto [end, error] = std::to_chars(out, out + FIXED5_MAX_CHARS, metres, std::chars_format::fixed, 2);
    // A number too long for the space leaves the position where it was, so the height after the
    // comma is empty.
    return error == std::errc() ? end : out;
}

// KML wants longitude first, the reverse of geo_point's order. No terminator is written, and the
// caller must have reserved the space.
char* write_position(char* out, const geo_point& point, double metres) {
    out = format_fixed5(out, point.longitude);
    *out++ = ',';
    out = format_fixed5(out, point.latitude);
    *out++ = ',';
    return write_height(out, metres);
}

void write_coordinates(block_output& bytes, const std::vector<geo_point>& points, outline_piece part, double metres) {
    append(bytes, "<coordinates>");
    append_runs(bytes, points, part.first, part.end, ' ', KML_POSITION_MAX_CHARS,
                [metres](char* at, const geo_point& point) { return write_position(at, point, metres); });
    append(bytes, "</coordinates>");
}

// Leaves the element open: the caller adds the coordinates and the closing tag of the same name.
void open_geometry(block_output& bytes, std::string_view element, std::string_view mode, bool extrude) {
    append(bytes, "<");
    append(bytes, element);
    append(bytes, extrude ? "><extrude>1</extrude><altitudeMode>" : "><altitudeMode>");
    append(bytes, mode);
    append(bytes, "</altitudeMode>");
}

// A LinearRing must end on its first point; add_ring has already closed the rings that make_rings
// gives as polygons.
void write_polygon(block_output& bytes, const outline_rings& rings, outline_piece ring, std::string_view mode, double metres, bool extrude) {
    open_geometry(bytes, "Polygon", mode, extrude);
    append(bytes, "<outerBoundaryIs><LinearRing>");
    write_coordinates(bytes, rings.points, ring, metres);
    append(bytes, "</LinearRing></outerBoundaryIs></Polygon>\n");
}

void write_line(block_output& bytes, const outline_rings& rings, outline_piece part, std::string_view mode, double metres, bool extrude) {
    open_geometry(bytes, "LineString", mode, extrude);
    // Without tessellation a long clamped line runs straight between its points and can pass under
    // the terrain.
    if (mode == CLAMP_TO_GROUND) append(bytes, "<tessellate>1</tessellate>");
    write_coordinates(bytes, rings.points, part, metres);
    append(bytes, "</LineString>\n");
}

// A wall between floor and roof along each edge, in the roof's mode: KML gives a geometry one.
void write_walls(block_output& bytes, const outline_rings& rings, outline_piece part, const kml_height& floor, const kml_height& roof) {
    // A run of n points gives at most n - 1 walls: a closed ring of five points has four. The
    // closing repeat supplies the last edge, so no step back to the first point is needed.
    for (std::size_t i = part.first; i + 1 < part.end; ++i) {
        const geo_point& a = rings.points[i];
        const geo_point& b = rings.points[i + 1];
        // Equal neighbours would make a wall without width.
        if (a.latitude == b.latitude && a.longitude == b.longitude) continue;
        open_geometry(bytes, "Polygon", roof.mode, false);
        append(bytes, "<outerBoundaryIs><LinearRing><coordinates>");
        // Four corners and the first again. KML_POSITION_MAX_CHARS counts a separator with each
        // position, so the spaces written by hand fit too. Nothing may be appended before the
        // commit, as the text is still being written into the reserved space.
        char* at = reserve(bytes, 5 * KML_POSITION_MAX_CHARS);
        at = write_position(at, a, floor.metres);
        *at++ = ' ';
        at = write_position(at, b, floor.metres);
        *at++ = ' ';
        at = write_position(at, b, roof.metres);
        *at++ = ' ';
        at = write_position(at, a, roof.metres);
        *at++ = ' ';
        at = write_position(at, a, floor.metres);
        commit(bytes, at);
        append(bytes, "</coordinates></LinearRing></outerBoundaryIs></Polygon>\n");
    }
}

// Picks the drawing by the floor. With the floor on the ground and the roof at 1,500 ft above sea
// level, a ring becomes one polygon at 457.20 m extruded downwards; with the floor at 1,000 ft it
// becomes two flat faces and a wall for each edge.
void write_volume(block_output& bytes, const outline_rings& rings, const kml_height& floor, const kml_height& roof) {
    for (const outline_part& part : rings.parts) {
        const outline_piece run{part.first, part.end};
        if (!floor.understood || !roof.understood) {
            // Without both limits there is no volume: the outline lies on the ground.
            if (part.shape == outline_shape::point) {
                open_geometry(bytes, "Point", CLAMP_TO_GROUND, false);
                write_coordinates(bytes, rings.points, run, 0.0);
                append(bytes, "</Point>\n");
            } else {
                write_line(bytes, rings, run, CLAMP_TO_GROUND, 0.0, false);
            }
            continue;
        }
        if (part.shape == outline_shape::point) {
            // A point has no edges to build walls on, so it stands at the roof's height, with a
            // line down to the ground when the floor is there.
            open_geometry(bytes, "Point", roof.mode, floor.ground);
            write_coordinates(bytes, rings.points, run, roof.metres);
            append(bytes, "</Point>\n");
        } else if (floor.ground) {
            // Standing on the ground, the roof drawn down to it is the whole volume.
            if (part.shape == outline_shape::polygon) {
                // With the roof on the ground as well, there is no height to extrude.
                write_polygon(bytes, rings, run, roof.mode, roof.metres, !roof.ground);
            } else {
                write_line(bytes, rings, run, roof.mode, roof.metres, !roof.ground);
            }
        } else {
            if (part.shape == outline_shape::polygon) {
                write_polygon(bytes, rings, run, floor.mode, floor.metres, false);
                write_polygon(bytes, rings, run, roof.mode, roof.metres, false);
            }
            // A line encloses no area, so its walls are the whole drawing.
            write_walls(bytes, rings, run, floor, roof);
        }
    }
}

void append_description(std::string& out, const finished_record& record, const kml_height& floor, const kml_height& roof) {
    const record_texts& texts = record.unicode_texts;
    // The description is HTML: its tags are escaped into the XML.
    out += "<description>";
    append_xml_text(out, record.unicode_label);
    out += "&lt;br&gt;From ";
    append_xml_text(out, texts.lower_limit.empty() ? std::string_view("(none)") : std::string_view(texts.lower_limit));
    out += " to ";
    append_xml_text(out, texts.upper_limit.empty() ? std::string_view("(none)") : std::string_view(texts.upper_limit));
    if (floor.capped || roof.capped) out += " (drawn up to FL 660)";
    if (!floor.understood || !roof.understood) out += " (drawn on the ground: a limit not understood)";
    out += "</description>";
}

// "#rrggbb" as KML's "aabbggrr".
void append_kml_colour(std::string& out, std::string_view colour, std::string_view alpha) {
    // KML puts opacity first and red last: "#ff8000" with alpha "66" gives "660080ff". The colour
    // must have all seven characters, since substr throws when its start lies past the end.
    out += alpha;
    out += colour.substr(5, 2);
    out += colour.substr(3, 2);
    out += colour.substr(1, 2);
}

void append_styles(std::string& out) {
    for (std::size_t g = 0; g < GROUP_COUNT; ++g) {
        const group_style& style = style_of(static_cast<airspace_group>(g));
        // The id is the word that write_kml_record puts after "#" in styleUrl; the two must stay
        // equal or placemarks lose their style.
        out += "<Style id=\"";
        out += style.word;
        out += "\"><LineStyle><color>";
        append_kml_colour(out, style.colour, LINE_ALPHA);
        out += "</color><width>";
        out += std::to_string(style.line_width);
        out += "</width></LineStyle><PolyStyle><color>";
        append_kml_colour(out, style.colour, FACE_ALPHA);
        out += "</color></PolyStyle></Style>\n";
    }
}

// The spool is made at the group's first record, so unused groups take no temporary file. On
// failure errno is still tmpfile's, and the caller reads it at once.
bool open_folder(kml_folder& folder) {
    if (folder.spool) return true;
    folder.spool.reset(std::tmpfile());
    if (!folder.spool) return false;
    folder.bytes.file = folder.spool.get();
    return true;
}

// Copies a folder's spool, from its start, into the file.
void copy_folder(kml_output& output, kml_folder& folder) {
    // The spool's bytes may still wait in two buffers, this one and stdio's. Both must be emptied
    // before the seek, or the copy would miss the end of the folder.
    flush_output(folder.bytes);
    if (folder.bytes.failed) {
        fail(output.bytes, folder.bytes.error);
        return;
    }
    std::FILE* spool = folder.spool.get();
    if (std::fflush(spool) != 0 || fseeko(spool, 0, SEEK_SET) != 0) {
        fail(output.bytes, errno);
        return;
    }
    flush_output(output.bytes);
    while (!output.bytes.failed) {
        // Reads straight into the output's own buffer and commits only the bytes that came.
        char* at = reserve(output.bytes, COPY_BYTES);
        const std::size_t got = std::fread(at, 1, COPY_BYTES, spool);
        commit(output.bytes, at + got);
        flush_if_full(output.bytes);
        // A short read is the end of the spool or an error. A spool of exactly 65,536 bytes takes
        // a second pass that reads none.
        if (got < COPY_BYTES) {
            // errno may be unset after a failed read; EIO keeps the failure from being reported as
            // error 0.
            if (std::ferror(spool)) fail(output.bytes, errno != 0 ? errno : EIO);
            break;
        }
    }
}

}  // namespace

kml_height kml_height_of(std::string_view limit) {
    const altitude read = read_altitude(limit);
    kml_height height;
    height.understood = read.reference != altitude_reference::not_understood;
    if (!height.understood) return height;
    // A limit of exactly FL 660 is drawn as it is; only higher ones are capped. A capped height
    // counts from sea level even if the limit was given above ground.
    if (read.reference == altitude_reference::unlimited || read.feet > HIGHEST_DRAWN_FEET) {
        height.capped = true;
        height.mode = ABSOLUTE;
        height.metres = HIGHEST_DRAWN_FEET * METRES_PER_FOOT;
        return height;
    }
    // A limit given in metres is used as read, without the rounding of a trip through feet.
    height.metres = read.unit == altitude_unit::metres ? read.number : read.feet * METRES_PER_FOOT;
    if (read.reference == altitude_reference::ground) {
        // Only zero above ground is the ground itself; zero above sea level stays an absolute
        // height.
        height.ground = read.feet == 0.0;
        height.mode = height.ground ? CLAMP_TO_GROUND : RELATIVE_TO_GROUND;
    } else {
        height.mode = ABSOLUTE;
    }
    return height;
}

void write_kml_record(kml_output& output, const finished_record& record) {
    kml_folder& folder = output.folders[static_cast<std::size_t>(record.group)];
    if (output.bytes.failed || folder.bytes.failed) return;
    if (!open_folder(folder)) {
        fail(output.bytes, errno);
        return;
    }
    make_rings(record, output.rings);
    // Such a record isn't counted, so a folder holding nothing else is left out by finish_kml.
    if (output.rings.parts.empty()) return;
    // Heights are read from texts, while the description shows the limits of unicode_texts.
    const kml_height floor = kml_height_of(record.texts.lower_limit);
    const kml_height roof = kml_height_of(record.texts.upper_limit);
    std::string& text = output.text;
    text = "<Placemark><name>";
    append_xml_text(text, record.unicode_label);
    text += "</name>";
    append_description(text, record, floor, roof);
    text += "<styleUrl>#";
    text += style_of(record.group).word;
    text += "</styleUrl><MultiGeometry>\n";
    append(folder.bytes, text);
    write_volume(folder.bytes, output.rings, floor, roof);
    append(folder.bytes, "</MultiGeometry></Placemark>\n");
    ++folder.placemarks;
    flush_if_full(folder.bytes);
    // Passing the folder's failure on stops the records of the other groups too.
    if (folder.bytes.failed) fail(output.bytes, folder.bytes.error);
}

void finish_kml(kml_output& output) {
    std::string head(KML_START);
    head += PROGRAM_VERSION;
    head += "</name>\n";
    append_styles(head);
    append(output.bytes, head);
    for (std::size_t g = 0; g < GROUP_COUNT && !output.bytes.failed; ++g) {
        kml_folder& folder = output.folders[g];
        if (folder.placemarks == 0) continue;
        std::string open = "<Folder><name>";
        append_xml_text(open, style_of(static_cast<airspace_group>(g)).title);
        open += "</name>\n";
        append(output.bytes, open);
        copy_folder(output, folder);
        append(output.bytes, "</Folder>\n");
        // The spool is no longer needed once copied; dropping it here frees it before the next
        // folder is copied.
        folder.spool.reset();
    }
    append(output.bytes, "</Document>\n</kml>\n");
    // The last bytes may reach the file only here, so output.bytes.failed tells the outcome only
    // after this call.
    flush_output(output.bytes);
}
