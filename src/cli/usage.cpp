/*
 * Builds the fixed texts of the command line and turns each into the exit status of its run. Help
 * and version output is put together from string constants, written to standard output piece by
 * piece, and then flushed and checked once, so the status tells whether the text got out. The run
 * without arguments prints the same text as help but fails regardless, and a refused command line
 * writes the caller's message to the caller's stream and also fails. Nothing here ends the
 * process: the status is returned for the caller to pass on.
 */
#include "cli/usage.h"

#include <cstdio>

#include "cli/exit_status.h"
#include "common/version.h"

namespace {

// The banner is "zelkor VERSION, OpenAir to Gpsmapper converter".
constexpr std::string_view BANNER_START = "zelkor ";
// Carries the line break of the banner, so whatever is printed next starts on its own line.
constexpr std::string_view BANNER_END = ", OpenAir to Gpsmapper converter\n";
// Adjacent literals join into one string, so each printed line needs its own \n or it runs into
// the next. The defaults named here, such as 4220 for --family-id, are plain text and not taken
// from any constant: changing a default elsewhere leaves this text as it was.
constexpr std::string_view USAGE_BODY =
    "Description:\n"
    " zelkor reads an OpenAir airspace file and writes a Gpsmapper .mp map file.\n"
    " Lines may end in CR LF, LF or CR. Each line that is not understood is named\n"
    " on standard error as FILE:LINE: warning: ..., and the rest is converted.\n"
    "\n"
    "Syntax:\n"
    " zelkor [options] [--] [<label string>] <file.txt>\n"
    " zelkor [options] --template <label string> <file.txt>\n"
    " zelkor [options] -o <map.mp> <file.txt> <file.txt>...\n"
    "   - options may stand before or after the names; every argument after --\n"
    "     is a name, so a label string that starts with - needs -- before it\n"
    "   - when the first name is a file's, or ends in .txt or .openair, every\n"
    "     name is an input: they go into one map, in order, each read as it would\n"
    "     be alone; an airspace also in an earlier input (the same name, class\n"
    "     and limits, its outline within 50 m) is left out, and counted in a note\n"
    "   - the input - is standard input; the map then needs -o\n"
    "   - writes the map beside the input: a three-letter extension that starts\n"
    "     with t or T is replaced by .mp (europe.txt -> europe.mp), any other\n"
    "     name gets .mp appended (zones.dat -> zones.dat.mp)\n"
    "   - the characters c,l,h,n (or C,L,H,N) and # in <label string> are replaced\n"
    "     by the Class, Lowest alt., Highest alt., Name and Comment of each zone.\n"
    "     Default is \"c l - n\"\n"
    "\n"
    "Options:\n"
    " -o MAP, --output MAP\n"
    "             write the map to MAP instead; -o - writes it to standard output\n"
    " --template STRING\n"
    "             the label string, which is never taken for a file's name\n"
    " --svg       also write a picture of the map beside it (.svg instead of .mp)\n"
    " --geojson   also write the zones as GeoJSON beside it (.geojson)\n"
    " --kml       also write the zones as volumes for Google Earth (.kml)\n"
    " --strict    fail, and write no map, when there is any warning\n"
    " --check, --lint\n"
    "             check the file (below) and fail as --strict does; write no map\n"
    " --format F  how --check prints: gnu (default), json, github (Actions)\n"
    " --no-check NAME   leave out one check (crossing-outline, limits-twice, ...)\n"
    " --geodesic  draw circles and arcs on the WGS84 ellipsoid, not a flat earth\n"
    " --label FORMAT    the label from named fields instead (below)\n"
    " --label-length N  cut every label to at most N bytes\n"
    " --types     a line type for each airspace group instead of 0x07 for all,\n"
    "             a label point in each zone, and the device's levels\n"
    " --typ       also write a TYP file, how a device draws them (.typ.txt)\n"
    " --img       also build the device's map with mkgmap (.img, a gmapsupp.img)\n"
    " --mkgmap PATH     the mkgmap to run instead of the one on the PATH\n"
    " --map-id N        the map's eight-digit number (42200100)\n"
    " --map-name TEXT   the map's name (airspace; with several inputs, the map's\n"
    "                   file name without its extension)\n"
    " --family-id N     the TYP file's and the device map's family (4220)\n"
    " --product-id N    their product within the family (1)\n"
    " --encoding NAME\n"
    "             read names in: auto (default), utf-8, latin1, cp1250-1254, cp1257\n"
    " --code-page N\n"
    "             write labels in code page N: 1250-1254, 1257 (default: 1250,\n"
    "             or the first of 1252, 1257, 1254, 1253, 1251 that a UTF-8\n"
    "             file's labels need)\n"
    " --below ALT       leave out zones whose lower limit is ALT or above (FL100)\n"
    " --only LIST       write only the zones of these classes, types or groups\n"
    " --skip LIST       leave out the zones of these classes, types or groups\n"
    " --within BOX      keep only the zones whose outline meets BOX: W,S,E,N in\n"
    "                   degrees, west and south negative (5.5,45,11,48), or a\n"
    "                   file of DP lines, the outline of a region\n"
    " --keep-duplicates keep the airspaces that several inputs share in each\n"
    " -h, --help  print this text\n"
    " -V, --version\n"
    "             print the version\n"
    " --          end the options\n"
    " A value may also follow its option after = (--output=MAP), and a one-letter\n"
    " option right away (-oMAP).\n"
    "\n"
    "Checks (--check), each named after its warning:\n"
    " crossing-outline arc-start-jumps limits-missing limits-twice\n"
    " limits-upside-down limits-no-height duplicate-airspace degenerate-outline\n"
    " tiny-outline missing-class, and those of reading: not-understood\n"
    " arc-ends-disagree single-point empty-record bad-bytes unnamed-record\n"
    " no-airspace values-only limit-after-outline another-shape\n"
    "\n"
    "Label fields (--label \"{name} {lower}-{upper}\"):\n"
    " {class} {type} {name} {lower} {upper} {comment} {frequency} {callsign}\n"
    " {code} {id}, and {{ and }} for braces\n"
    "\n"
    "Example:\n"
    " zelkor \"[c] n: L-H\" europe.txt\n";

// The length is passed along because a string_view need not end in a null byte. The count that
// fwrite returns is dropped: a failed write sets the stream's error indicator, which stays set for
// finish_printing to find.
void put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// With a version of 1.2, the three pieces give "zelkor 1.2, OpenAir to Gpsmapper converter" and a
// line break.
void put_banner() {
    put(BANNER_START);
    put(PROGRAM_VERSION);
    put(BANNER_END);
}

// The usage text and the banner are the whole result of their runs: they must reach the reader.
int finish_printing() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? EXIT_DONE : EXIT_FAILED; }

}  // namespace

int print_help() {
    put_banner();
    put(USAGE_BODY);
    // Checked only after the last piece, since buffered text can fail as late as the flush, on a
    // full disk for instance. The error indicator covers the opposite case: an earlier piece
    // failed, but the final flush had nothing left to report.
    return finish_printing();
}

int print_version() {
    put_banner();
    return finish_printing();
}

int print_usage() {
    put_banner();
    put(USAGE_BODY);
    // The run has failed whether or not the text got out, so there is no flush or check here; what
    // is still buffered is written when the program exits normally.
    return EXIT_FAILED;
}

// The message goes out unchanged, with no formatting and no line break added, so the caller
// supplies the final \n and a % prints as itself. The stream must be open, and stays open.
int refuse_command_line(std::string_view message, std::FILE* stream) {
    std::fwrite(message.data(), 1, message.size(), stream);
    return EXIT_FAILED;
}
