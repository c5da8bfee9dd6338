/*
 * Turns what was gathered in a conversion_state into its finished_record, one record at a time.
 * finish_record() takes over the texts, builds the label from them, adds the UTF-8 versions when a
 * code page is set, and passes the points to finish_outline(). Labels come either from a template
 * of single characters or from a parsed format of pieces. Both resolve to a pointer to a member of
 * record_texts, so the same choice can be read from either set of texts or compared with the field
 * of a decoded value.
 */
#include "common/record.h"

#include <algorithm>
#include <utility>

#include "common/outline.h"
#include "common/utf8.h"

namespace {

// Hands the texts over to the finished record and leaves those of the next record empty. Texts
// are short: copying them into buffers that are already there costs less than trading the
// buffers. Most records leave half their texts empty, and those need nothing.
void hand_over(std::string& from, std::string& to) {
    // Both must be empty to skip the work: an empty `from` still has to wipe what the last record
    // left in `to`.
    if (from.empty() && to.empty()) return;
    to.assign(from);
    from.clear();
    if (!to.empty() && to.back() == ' ') trim_trailing_spaces(to);
}

void hand_over(record_texts& from, record_texts& to) {
    hand_over(from.comment, to.comment);
    hand_over(from.airspace_class, to.airspace_class);
    hand_over(from.lower_limit, to.lower_limit);
    hand_over(from.upper_limit, to.upper_limit);
    hand_over(from.name, to.name);
    hand_over(from.type, to.type);
    hand_over(from.frequency, to.frequency);
    hand_over(from.callsign, to.callsign);
    hand_over(from.code, to.code);
    hand_over(from.id, to.id);
    hand_over(from.activation, to.activation);
}

}  // namespace

void trim_trailing_spaces(std::string& text) {
    // For "CTR  " the last other character is at 2, so the erase starts at 3; a text of spaces
    // alone finds none and is emptied from 0.
    const auto last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

namespace {

// The type stands in for the class only when the class counts as unclassified and the type holds
// more than blanks. The member is returned instead of its text, so that gather_label_characters()
// can tell which of the two the label shows.
record_text label_class_text(const record_texts& texts) {
    if (is_unclassified(texts.airspace_class) && !strip_blanks(texts.type).empty()) return &record_texts::type;
    return &record_texts::airspace_class;
}

}  // namespace

std::string_view label_class(const record_texts& texts) { return texts.*label_class_text(texts); }

// Null means that the character stands for itself. There is no escape here: a letter such as n in
// a template is replaced wherever it appears.
record_text template_text(char template_character, const record_texts& texts) {
    switch (template_character) {
        case 'c': case 'C': return label_class_text(texts);
        case 'l': case 'L': return &record_texts::lower_limit;
        case 'h': case 'H': return &record_texts::upper_limit;
        case 'n': case 'N': return &record_texts::name;
        case '#': return &record_texts::comment;
        default: return nullptr;
    }
}

// "N (L-H)" gives the name, then the lower and upper limits with a hyphen between them, in
// parentheses. Text is appended, so the caller clears the label first.
void expand_label(std::string_view label_template, const record_texts& texts, std::string& label) {
    for (const char c : label_template) {
        const record_text field = template_text(c, texts);
        if (field != nullptr) {
            label += texts.*field;
        } else {
            label += c;
        }
    }
}

namespace {

struct field_name {
    std::string_view name;
    label_field field;
};

// Names are matched byte for byte: {Name} and { name } are unknown fields, while the
// single-character template takes its letters in either case.
constexpr field_name LABEL_FIELDS[] = {
    {"class", label_field::airspace_class}, {"type", label_field::type},
    {"name", label_field::name},            {"lower", label_field::lower},
    {"upper", label_field::upper},          {"comment", label_field::comment},
    {"frequency", label_field::frequency},  {"callsign", label_field::callsign},
    {"code", label_field::code},            {"id", label_field::id},
};

std::string_view field_text(label_field field, const record_texts& texts) {
    const record_text text = format_text(field, texts);
    return text != nullptr ? std::string_view(texts.*text) : std::string_view{};
}

// What the decoded texts that the label shows lost, in the order they were read.
void gather_label_characters(conversion_state& state) {
    const record_texts& texts = state.finished.texts;
    // Resolves each piece or character against the finished texts, just as the label did. When the
    // type stood in for the class, the characters of the type are counted and those of the class
    // are not, unless something else shows them.
    const auto shown = [&](record_text field) {
        if (state.label_fields.given) {
            return std::any_of(state.label_fields.pieces.begin(), state.label_fields.pieces.end(),
                               [&](const label_piece& piece) { return format_text(piece.field, texts) == field; });
        }
        return std::any_of(state.label_template.begin(), state.label_template.end(),
                           [&](char c) { return template_text(c, texts) == field; });
    };
    // Going through the values, not the pieces, counts a value once even if the label shows its
    // field twice.
    for (const text_characters& value : state.decoded_values) {
        if (!shown(value.field)) continue;
        state.finished_lost += value.lost;
        state.finished_characters += value.characters;
    }
}

// Continues the last piece if it is literal text, so a run of characters between two fields makes
// a single piece.
void add_text(label_format& format, char c) {
    if (format.pieces.empty() || format.pieces.back().field != label_field::none) format.pieces.emplace_back();
    format.pieces.back().text += c;
}

}  // namespace

// Only the class depends on the texts given; the other fields map to a fixed member. Null stands
// for literal text.
record_text format_text(label_field field, const record_texts& texts) {
    switch (field) {
        case label_field::none: break;
        case label_field::airspace_class: return label_class_text(texts);
        case label_field::type: return &record_texts::type;
        case label_field::name: return &record_texts::name;
        case label_field::lower: return &record_texts::lower_limit;
        case label_field::upper: return &record_texts::upper_limit;
        case label_field::comment: return &record_texts::comment;
        case label_field::frequency: return &record_texts::frequency;
        case label_field::callsign: return &record_texts::callsign;
        case label_field::code: return &record_texts::code;
        case label_field::id: return &record_texts::id;
    }
    return nullptr;
}

// "{{{name}}}" parses as a literal brace, the name field and another literal brace: a doubled
// brace is taken as soon as it is met, from left to right. On an error `format` keeps the pieces
// parsed so far, and `unknown_field` is set only when a name is not in the table.
label_format_error parse_label_format(std::string_view text, label_format& format, std::string& unknown_field) {
    format = label_format{};
    format.given = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool doubled = i + 1 < text.size() && text[i + 1] == c;
        if (c == '}') {
            if (!doubled) return label_format_error::unmatched_brace;
            add_text(format, c);
            ++i;
        } else if (c == '{') {
            if (doubled) {
                add_text(format, c);
                ++i;
                continue;
            }
            const std::size_t close = text.find('}', i);
            if (close == std::string_view::npos) return label_format_error::unmatched_brace;
            // "{}" gives an empty name, which matches no entry and is reported as an unknown
            // field, braces included.
            const std::string_view name = text.substr(i + 1, close - i - 1);
            const field_name* found = nullptr;
            for (const field_name& entry : LABEL_FIELDS) {
                if (entry.name == name) found = &entry;
            }
            if (found == nullptr) {
                unknown_field = text.substr(i, close - i + 1);
                return label_format_error::unknown_field;
            }
            format.pieces.push_back({found->field, {}});
            // The loop's own step then moves past the closing brace, which would otherwise be read
            // as an unmatched one.
            i = close;
        } else {
            add_text(format, c);
        }
    }
    return label_format_error::none;
}

void expand_label_format(const label_format& format, const record_texts& texts, std::string& label) {
    for (const label_piece& piece : format.pieces) {
        label += piece.field == label_field::none ? std::string_view(piece.text) : field_text(piece.field, texts);
    }
}

namespace {

// The same members that hand_over() passes on. A text missing here would keep the UTF-8 form of an
// earlier record, since keep_unicode_texts() clears only what it finds in this list.
constexpr record_text ALL_TEXTS[] = {
    &record_texts::airspace_class, &record_texts::name, &record_texts::lower_limit, &record_texts::upper_limit,
    &record_texts::comment,        &record_texts::type, &record_texts::frequency,   &record_texts::callsign,
    &record_texts::code,           &record_texts::id,   &record_texts::activation,
};

// Cuts a UTF-8 text after `characters` characters.
void cut_characters(std::string& text, std::size_t characters) {
    constexpr unsigned char CONTINUATION_MASK = 0xC0;
    constexpr unsigned char CONTINUATION = 0x80;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the first byte of a character is counted, so the cut never falls inside one.
        // Cutting the bytes Z, 0xC3, 0xBC, r after 2 characters skips 0xBC and stops at r, leaving
        // three bytes.
        if ((static_cast<unsigned char>(text[i]) & CONTINUATION_MASK) == CONTINUATION) continue;
        if (seen == characters) {
            text.resize(i);
            return;
        }
        ++seen;
    }
}

// The texts in UTF-8: a decoded value as it was read, before the code page; bytes that were
// copied, in the code page the map declares for them. The label is made of them as the map's is.
void keep_unicode_texts(conversion_state& state) {
    finished_record& done = state.finished;
    const std::array<char32_t, 256>& page = *state.unicode_code_page;
    for (const record_text field : ALL_TEXTS) {
        std::string& out = done.unicode_texts.*field;
        out.clear();
        const text_characters* decoded = nullptr;
        for (const text_characters& value : state.decoded_values) {
            // The search runs on after a match, so the last value decoded for a field wins.
            if (value.field == field) decoded = &value;
        }
        if (decoded != nullptr) {
            out = decoded->unicode;
            // hand_over() trimmed the code-page text only, so the decoded one is trimmed here to
            // match it.
            trim_trailing_spaces(out);
            continue;
        }
        // The page has an entry for each of the 256 byte values; the cast keeps bytes from 0x80 up
        // from becoming negative indexes.
        for (const char c : done.texts.*field) append_utf8(out, page[static_cast<unsigned char>(c)]);
    }
    done.unicode_label.clear();
    if (state.label_fields.given) {
        expand_label_format(state.label_fields, done.unicode_texts, done.unicode_label);
    } else {
        expand_label(state.label_template, done.unicode_texts, done.unicode_label);
    }
    // The template's own bytes come from the command line: UTF-8 as a rule, else read as the
    // map reads them.
    if (!is_valid_utf8(done.unicode_label)) done.unicode_label = valid_utf8(done.unicode_label, &page);
    // The map's label counts bytes, one a character of its code page.
    if (state.label_length > 0) {
        const std::size_t bytes = done.unicode_label.size();
        cut_characters(done.unicode_label, state.label_length);
        // Trims only after a real cut, as finish_record() does for the map's label, so that spaces
        // the template itself ends with survive in a label that fits.
        if (done.unicode_label.size() < bytes) trim_trailing_spaces(done.unicode_label);
    }
}

}  // namespace

// Returns false for a record without points. Its texts and line numbers have been handed over by
// then, but its label, group and character counts are not renewed and still belong to an earlier
// record.
bool finish_record(conversion_state& state) {
    finished_record& done = state.finished;
    hand_over(state.texts, done.texts);
    done.first_line = state.first_line;
    done.first_keyword = state.first_keyword;
    // Without a name the line is 0, so a line number still in the state is not taken for this
    // record's.
    done.name_line = state.has_name ? state.name_line : 0;
    done.lower_line = state.lower_line;
    done.first_lower_line = state.first_lower_line;
    done.upper_line = state.upper_line;
    done.first_upper_line = state.first_upper_line;
    done.class_line = state.class_line;
    state.record_open = false;
    // finish_outline() clears these as well, but a record without points returns before reaching
    // it and must not show the last outline.
    done.points.clear();
    done.pieces.clear();
    done.single_point = false;
    done.has_label_position = state.has_label_position;
    done.label_point = state.label_position;
    done.has_label_point = state.has_label_position;
    // A circle counts as one only while it is the sole shape. This has to be read before
    // shape_starts is cleared below.
    done.circle = state.circle && state.shape_starts.empty();
    done.centre = state.circle_centre;
    done.several_shapes = false;
    done.airway = state.point_list.empty() && state.has_airway;
    // Without a point there is no outline to draw, and any point written would be invented.
    if (state.point_list.empty()) {
        // Left in place, these values would be counted with the next record that is finished.
        state.decoded_values.clear();
        return false;
    }
    done.label.clear();
    if (state.label_fields.given) {
        expand_label_format(state.label_fields, done.texts, done.label);
    } else {
        expand_label(state.label_template, done.texts, done.label);
    }
    // A length of 0 means no limit. The length counts bytes here, while keep_unicode_texts()
    // applies it to characters.
    if (state.label_length > 0 && done.label.size() > state.label_length) {
        // A label cut short ends where the cut fell, without the blanks before it.
        done.label.resize(state.label_length);
        trim_trailing_spaces(done.label);
    }
    state.finished_lost.clear();
    state.finished_characters.clear();
    // Must run before decoded_values is cleared below, since it takes the UTF-8 form of decoded
    // texts from there.
    if (state.unicode_code_page != nullptr) [[unlikely]] keep_unicode_texts(state);
    if (!state.decoded_values.empty()) [[unlikely]] {
        gather_label_characters(state);
        state.decoded_values.clear();
    }
    done.group = state.groups ? group_of(done.texts.airspace_class, done.texts.type, done.texts.name) : airspace_group::other;
    if (state.trace_points) [[unlikely]] {
        // Copied before finish_outline(), which closes the shape, may change the sign of points on
        // the antimeridian and takes the list's buffer away.
        done.traced_points = state.point_list;
        done.shape_starts = state.shape_starts;
        // Swapping reuses the buffers of both sides, but it leaves the lines of the last traced
        // record in the state, hence the clearing that follows.
        std::swap(done.point_lines, state.point_lines);
        std::swap(done.arc_starts, state.arc_starts);
        state.point_lines.clear();
        state.arc_starts.clear();
    }
    // Reads the first point without a check, so it relies on the early return for an empty list.
    finish_outline(done, state.point_list, state.shape_starts);
    // With one shape the list comes back empty from the swap; with several it still holds this
    // record's points, which would otherwise run into the next record.
    state.point_list.clear();
    state.shape_starts.clear();
    return true;
}
