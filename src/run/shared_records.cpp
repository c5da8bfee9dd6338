#include "run/shared_records.h"

#include <cstring>

#include "common/altitude.h"
#include "common/ascii.h"

namespace {

// Between the parts of a key: a byte that no value holds, as a NUL ends every line.
constexpr char KEY_SEPARATOR = '\0';
constexpr char READ_LIMIT = 'R';
constexpr char TEXT_LIMIT = 'T';

void append_normalized(std::string& key, std::string_view text) {
    text = strip_blanks(text);
    const std::size_t start = key.size();
    key.resize(start + text.size());  // at most as long as the text
    char* out = key.data() + start;
    bool blank = false;
    for (const char c : text) {
        if (is_blank(c)) {
            blank = true;
            continue;
        }
        if (blank) *out++ = ' ';
        blank = false;
        *out++ = ascii_upper(c);
    }
    key.resize(static_cast<std::size_t>(out - key.data()));
}

void append_limit(std::string& key, std::string_view text) {
    const altitude read = read_altitude(text);
    if (read.reference == altitude_reference::not_understood) {
        key += TEXT_LIMIT;
        append_normalized(key, text);
        return;
    }
    key += READ_LIMIT;
    key += static_cast<char>('0' + static_cast<int>(read.reference));
    // The feet's own bytes: equal heights, equal bytes, at a fixed length.
    char feet[sizeof read.feet];
    std::memcpy(feet, &read.feet, sizeof feet);
    key.append(feet, sizeof feet);
}

// Within one file nothing is left out this way: only the outlines of earlier files count.
bool from_earlier_file(std::size_t tag, const void* file) { return tag < *static_cast<const std::size_t*>(file); }

}  // namespace

void airspace_key(const record_texts& texts, std::string& key) {
    key.clear();
    append_normalized(key, texts.name);
    key += KEY_SEPARATOR;
    append_normalized(key, texts.airspace_class);
    key += KEY_SEPARATOR;
    append_limit(key, texts.lower_limit);
    key += KEY_SEPARATOR;
    append_limit(key, texts.upper_limit);
}

void start_shared_file(shared_records& shared, std::size_t file, bool last_file) {
    shared.file = file;
    shared.last_file = last_file;
    shared.left_out.assign(file, 0);
}

bool is_shared(shared_records& shared, const finished_record& record) {
    airspace_key(record.texts, shared.key);
    // The first file has no earlier one to look in.
    const std::size_t earlier = shared.file == 0 ? NO_OUTLINE
        : find_same_outline(shared.index, shared.key, record.points, SHARED_OUTLINE_METRES, from_earlier_file, &shared.file);
    if (earlier != NO_OUTLINE) {
        ++shared.left_out[earlier];
        return true;
    }
    if (!shared.last_file) keep_outline(shared.index, shared.key, record.points, shared.file);
    return false;
}

void end_shared_file(shared_records& shared, const std::vector<std::string_view>& names, warning_report& report) {
    for (std::size_t earlier = 0; earlier < shared.left_out.size(); ++earlier) {
        const std::size_t count = shared.left_out[earlier];
        if (count == 0) continue;
        std::string text = std::to_string(count);
        text.append(count == 1 ? " airspace also in " : " airspaces also in ").append(names[earlier]).append(" left out");
        add_note(report, text);
    }
}
