/*
 * Turns findings about an input into lines of text, and counts them. The warn_ functions word a
 * message and pass it through warn to warn_finding, which drops checks that are turned off, counts
 * the rest and lays them out for people, as JSON or as GitHub commands. Notes take another path:
 * note prints at once, while add_note queues its text until finish_warnings prints it ahead of the
 * summary. The warning_report holds the state they share, including a failure flag for each of its
 * two streams, after which nothing more is written to that stream.
 */
#include "run/warnings.h"

#include <cerrno>
#include <charconv>

#include "common/fixed_format.h"

namespace {

// GitHub's workflow commands escape bytes as %XX, in upper case.
constexpr std::string_view UPPER_HEX_DIGITS = "0123456789ABCDEF";

// False when writing failed.
bool print_to(std::FILE* stream, bool& failed, const std::string& text) {
    // A stream that is absent or has already failed gives true, so false comes back just once, at
    // the write that failed, while errno still tells why.
    if (stream == nullptr || failed) return true;
    // The flush brings out a write error at this very message instead of at some later one.
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() || std::fflush(stream) != 0) failed = true;
    return !failed;
}

// The result is dropped: a failure here stays in stream_failed and does not touch findings_error.
void print(warning_report& report, const std::string& text) { print_to(report.stream, report.stream_failed, text); }

// GitHub's workflow commands: % and line breaks escaped in the message, and also : and , in a
// property's value.
void append_github_text(std::string& out, std::string_view text, bool property) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%' || c == '\r' || c == '\n' || (property && (c == ':' || c == ','))) {
            out += '%';
            // The upper four bits give the first digit and the lower four the second: a colon,
            // 0x3A, becomes %3A and a line feed, 0x0A, becomes %0A.
            out += UPPER_HEX_DIGITS[byte >> 4];
            out += UPPER_HEX_DIGITS[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

void append_gnu(std::string& out, const warning_report& report, const finding& found) {
    append_unbroken(out, report.input_name);
    if (found.line != 0) out.append(":").append(std::to_string(found.line));
    out.append(": warning: ").append(found.text);
    if (report.named) out.append(" [").append(check_name(found.kind)).append("]");
    out += '\n';
}

void append_json(std::string& out, const warning_report& report, const finding& found) {
    out += "{\"file\":";
    append_json_string(out, report.input_name);
    // A line or column of 0 means unknown, so its member is left out rather than written as 0.
    if (found.line != 0) out.append(",\"line\":").append(std::to_string(found.line));
    if (found.column != 0) out.append(",\"column\":").append(std::to_string(found.column));
    out += ",\"check\":";
    // The check's name is written here whatever report.named says; that flag matters to the gnu
    // format alone.
    append_json_string(out, check_name(found.kind));
    out += ",\"message\":";
    append_json_string(out, found.text);
    if (found.has_place) {
        out += ",\"lat\":";
        append_fixed5(out, found.place.latitude);
        out += ",\"lon\":";
        append_fixed5(out, found.place.longitude);
    }
    out += "}\n";
}

void append_github(std::string& out, const warning_report& report, const finding& found) {
    out += "::warning file=";
    // The name is a property's value, so its colons and commas are escaped too, or they would end
    // the property early. The message further down keeps them.
    append_github_text(out, report.input_name, true);
    if (found.line != 0) out.append(",line=").append(std::to_string(found.line));
    if (found.column != 0) out.append(",col=").append(std::to_string(found.column));
    out += "::";
    append_github_text(out, found.text, false);
    out.append(" [").append(check_name(found.kind)).append("]\n");
}

// Prints "FILE:LINE: warning: " and the text, in the report's format.
void warn(warning_report& report, check_kind kind, std::size_t line_number, std::string text) {
    // Column 0 and no place: the findings built in this file give no column, latitude or longitude
    // in any format.
    warn_finding(report, finding{kind, line_number, 0, false, {}, std::move(text)});
}

}  // namespace

void warn_finding(warning_report& report, const finding& found) {
    // This test comes before the count, so a check that is turned off adds nothing to the summary
    // either.
    if (is_off(report.off, found.kind)) return;
    ++report.count;
    // Without a stream nothing is printed to findings either; the warning has been counted by now.
    if (report.stream == nullptr) return;
    std::string message;
    switch (report.format) {
        case report_format::gnu:
            append_gnu(message, report, found);
            print(report, message);
            // Returns here because gnu warnings go to the stream. The other two formats leave the
            // switch and go to findings.
            return;
        case report_format::json: append_json(message, report, found); break;
        case report_format::github: append_github(message, report, found); break;
    }
    // errno must be read straight after the write, before another call can change it. As print_to
    // reports a failure once, the first cause is kept.
    if (!print_to(report.findings, report.findings_failed, message)) report.findings_error = errno;
}

void note(warning_report& report, std::size_t line_number, std::string_view text) {
    if (report.stream == nullptr) return;
    std::string message;
    append_unbroken(message, report.input_name);
    if (line_number != 0) message.append(":").append(std::to_string(line_number));
    message.append(": note: ");
    // The count is left alone and report.off is not asked, so notes appear whichever checks are
    // turned off.
    append_unbroken(message, text);  // an option's value may hold control bytes too
    message.append("\n");
    print(report, message);
}

void warn_line(warning_report& report, std::size_t line_number, std::string_view line, line_status status) {
    if (report.stream == nullptr) {
        // A shortcut that skips wording a message no one will see. It has to count by the same
        // rule as warn_finding, or the total would depend on whether there is a stream.
        if (!is_off(report.off, check_kind::not_understood)) ++report.count;
        return;
    }
    const std::string_view keyword = line_keyword(line);
    std::string text;
    switch (status) {
        case line_status::unknown_keyword:
            text = "line ignored: unknown keyword ";
            append_quoted(text, keyword);
            break;
        case line_status::indented:
            text.append("line ignored: ").append(status_reason(status)).append(": ");
            append_quoted(text, line);
            break;
        case line_status::too_short:
            text.append(keyword).append(" line ignored: ").append(status_reason(status));
            break;
        default:
            // The value: what follows the keyword and its blank.
            text.append(keyword).append(" line ignored: ").append(status_reason(status)).append(": ");
            // The test keeps substr within the line, as it throws when its start lies past the
            // end. For "AL FL95" with the keyword AL it starts at 3 and gives "FL95"; a line that
            // is all keyword gives an empty value.
            append_quoted(text, keyword.size() < line.size() ? line.substr(keyword.size() + 1) : std::string_view{});
            break;
    }
    warn(report, check_kind::not_understood, line_number, std::move(text));
}

namespace {

constexpr double METRES_PER_NAUTICAL_MILE = 1852.0;
constexpr int DISTANCE_DECIMALS = 2;

void append_nautical_miles(std::string& out, double metres) {
    char text[64];
    // to_chars ignores the locale, so the decimal sign is a point everywhere. 27761.48 metres give
    // "14.99".
    const auto result = std::to_chars(text, text + sizeof text, metres / METRES_PER_NAUTICAL_MILE, std::chars_format::fixed, DISTANCE_DECIMALS);
    // A number too long for the buffer is left out, as the characters in it can't be relied on
    // then.
    out.append(text, result.ec == std::errc{} ? result.ptr : text);
    out += " NM";
}

}  // namespace

// The distances come in start first, but the text names the end point first. Both are doubles, so
// a swapped call would still compile.
void warn_arc_ends(warning_report& report, std::size_t line_number, double start_distance_m, double end_distance_m) {
    std::string text = "DB arc follows its start point: end point ";
    append_nautical_miles(text, end_distance_m);
    text += " from the centre, start point ";
    append_nautical_miles(text, start_distance_m);
    warn(report, check_kind::arc_ends_disagree, line_number, std::move(text));
}

void warn_empty_record(warning_report& report, std::size_t line_number, std::string_view name, bool airway) {
    // The airway flag changes the wording alone; both cases belong to the same check and are
    // turned off together.
    std::string text = airway ? "AN record not written: its airway (DY) lines are not drawn: " : "AN record not written: it has no points: ";
    append_quoted(text, name);
    warn(report, check_kind::empty_record, line_number, std::move(text));
}

void warn_values_only(warning_report& report, std::size_t line_number, std::string_view keyword) {
    std::string text(keyword);
    text += " line: the record it starts has no name and no points, so its values belong to no airspace"
            " (limits after an outline start a new record)";
    warn(report, check_kind::values_only, line_number, std::move(text));
}

void warn_limit_after_outline(warning_report& report, std::size_t line_number, std::string_view line) {
    std::string text(line_keyword(line));
    text += " line: comes after the outline of a record without this limit, and starts the next record:"
            " limits after an outline belong to the airspace that follows";
    warn(report, check_kind::limit_after_outline, line_number, std::move(text));
}

void warn_another_shape(warning_report& report, std::size_t line_number, std::string_view line) {
    std::string text(line_keyword(line));
    text += " line: a second shape in one record, written as its own outline";
    warn(report, check_kind::another_shape, line_number, std::move(text));
}

void note_terrain_blocks(warning_report& report, std::size_t count, const std::vector<std::size_t>& lines) {
    std::string text = std::to_string(count);
    text += count == 1 ? " terrain block left out (TO/TC line " : " terrain blocks left out (TO/TC lines ";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(lines[i]);
    }
    // count may be larger than the list, which then gets a tail: 5 blocks with 3 lines listed end
    // in ", and 2 more". The test also keeps the unsigned subtraction from wrapping.
    if (count > lines.size()) text.append(", and ").append(std::to_string(count - lines.size())).append(" more");
    text += ")";
    add_note(report, text);
}

void warn_single_point(warning_report& report, std::size_t first_line, std::size_t name_line, std::string_view name,
                       bool several_shapes) {
    const std::string_view what = several_shapes ? "record has a shape written as a single point: every point of it is the same"
                                                 : "record written as a single point: every point of its outline is the same";
    // Without an AN line there is no name to quote, so the record's first line has to serve as the
    // place.
    if (name_line == 0) {
        warn(report, check_kind::single_point, first_line, std::string(what));
        return;
    }
    std::string text = "AN ";
    text.append(what).append(": ");
    append_quoted(text, name);
    warn(report, check_kind::single_point, name_line, std::move(text));
}

void warn_bad_bytes(warning_report& report, std::size_t line_number, std::string_view line, std::string_view encoding) {
    const std::string_view keyword = line_keyword(line);
    std::string text;
    text.append(keyword).append(" line: not ").append(encoding).append(", bad bytes written as ?: ");
    // The same guard as in warn_line: a line with nothing after its keyword is quoted as an empty
    // value.
    append_quoted(text, keyword.size() < line.size() ? line.substr(keyword.size() + 1) : std::string_view{});
    warn(report, check_kind::bad_bytes, line_number, std::move(text));
}

void warn_encoded_twice(warning_report& report, std::size_t line_number, std::string_view line) {
    std::string text(line_keyword(line));
    text.append(" line: text was encoded twice as UTF-8, read as its inner text");
    warn(report, check_kind::encoded_twice, line_number, std::move(text));
}

// The text is copied into the report, so a caller may pass a local string that is gone before
// finish_warnings runs.
void add_note(warning_report& report, std::string_view text) { report.notes.emplace_back(text); }

void warn_unnamed_record(warning_report& report, std::size_t line_number) {
    warn(report, check_kind::unnamed_record, line_number, "record written without a name: it has no AN line");
}

void warn_no_airspace(warning_report& report) { warn(report, check_kind::no_airspace, 0, "no airspace found"); }

void finish_warnings(warning_report& report) {
    if (report.stream == nullptr) return;
    // Notes are printed even when there was no warning, and they stay in the report, so a second
    // call would print them again.
    for (const std::string& text : report.notes) note(report, 0, text);
    if (report.count == 0) return;
    std::string summary;
    append_unbroken(summary, report.input_name);
    // The count also takes in warnings that went to findings or could not be printed, so it may
    // exceed the lines seen on the stream.
    summary.append(": ").append(std::to_string(report.count)).append(report.count == 1 ? " warning\n" : " warnings\n");
    print(report, summary);
}
