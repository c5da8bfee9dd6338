/*
 * Decides record by record whether the --below, --only and --skip options let an airspace through.
 * make_record_filter turns the settings into a record_filter, which from then on carries the
 * state: the words with their matched flags, the height in feet and the running counts. A record
 * that would be written goes through keeps_record, one that writes nothing through see_record, and
 * both mark the words they meet. report_filter belongs at the end, as its counts and its notes on
 * unmatched words hold only once the whole input has been seen.
 */
#include "run/record_filter.h"

#include <string_view>

#include "common/airspace_group.h"
#include "common/altitude.h"

namespace {

bool is_group_name(std::string_view word) {
    // The cast needs the groups to be numbered from 0 up to GROUP_COUNT without a gap.
    for (std::size_t i = 0; i < GROUP_COUNT; ++i) {
        if (same_word(word, style_of(static_cast<airspace_group>(i)).word)) return true;
    }
    return false;
}

std::vector<filter_word> filter_words(const std::vector<std::string>& words) {
    std::vector<filter_word> out;
    // A class or type of the format is no typo, even where this file has none of it.
    for (const std::string& word : words) out.push_back({word, is_group_name(word) || is_class_or_type(word)});
    return out;
}

void describe(std::string& out, std::string_view option, const std::vector<std::string>& words) {
    if (words.empty()) return;
    // An empty out means this is the first option, which gets no blank before it. The words CTR
    // and TMA under --only give "--only CTR,TMA".
    out.append(out.empty() ? "" : " ").append(option).append(" ");
    for (std::size_t i = 0; i < words.size(); ++i) out.append(i == 0 ? "" : ",").append(words[i]);
}

// The names a word may match, each without the blanks around it.
struct record_names {
    std::string_view airspace_class;
    std::string_view type;
    std::string_view group;  // empty for a record that writes nothing
};

record_names names_of(const record_texts& texts) {
    // The names are views into the texts, so they must not outlive the record they were taken
    // from.
    return {strip_blanks(texts.airspace_class), strip_blanks(texts.type), {}};
}

// A word matches a whole name, in any case.
bool matches_any(const std::vector<filter_word>& words, const record_names& names) {
    for (const filter_word& word : words) {
        if (same_word(word.word, names.airspace_class) || same_word(word.word, names.type) ||
            same_word(word.word, names.group)) {
            return true;
        }
    }
    return false;
}

void see_words(std::vector<filter_word>& words, const record_names& names) {
    for (filter_word& word : words) {
        // The group is not compared, because filter_words has already marked the words that name
        // one. A mark once set stays for the rest of the run.
        if (!word.matched) word.matched = same_word(word.word, names.airspace_class) || same_word(word.word, names.type);
    }
}

void note_unread_lower_limit(warning_report& report, const finished_record& record) {
    if (record.lower_line == 0) {
        note(report, record.first_line, "lower limit not understood, kept: it has no AL line");
        return;
    }
    std::string text = "lower limit not understood, kept: ";
    append_quoted(text, record.texts.lower_limit);
    note(report, record.lower_line, text);
}

void note_unmatched(warning_report& report, std::string_view option, const std::vector<filter_word>& words) {
    for (const filter_word& word : words) {
        if (word.matched) continue;
        std::string text(option);
        text.append(" ");
        append_quoted(text, word.word);
        text.append(" matches no group, class or type");
        add_note(report, text);
    }
}

}  // namespace

bool filters_records(const filter_settings& settings) {
    return !settings.below.empty() || !settings.only.empty() || !settings.skip.empty();
}

record_filter make_record_filter(const filter_settings& settings) {
    record_filter filter;
    if (!settings.below.empty()) {
        filter.below_given = true;
        // The reference is not looked at here, so settings.below must already be an altitude that
        // can be read.
        filter.below_feet = read_altitude(settings.below).feet;
        filter.described.append("--below ").append(settings.below);
    }
    filter.only = filter_words(settings.only);
    filter.skip = filter_words(settings.skip);
    describe(filter.described, "--only", settings.only);
    describe(filter.described, "--skip", settings.skip);
    return filter;
}

void see_record(record_filter& filter, const record_texts& texts) {
    if (filter.only.empty() && filter.skip.empty()) return;
    const record_names names = names_of(texts);
    see_words(filter.only, names);
    see_words(filter.skip, names);
}

bool keeps_record(record_filter& filter, const finished_record& record, warning_report* report) {
    ++filter.total;
    bool kept = true;
    if (!filter.only.empty() || !filter.skip.empty()) {
        record_names names = names_of(record.texts);
        // Words are marked before the decision, so that a word still counts as matched when
        // another option leaves the record out.
        see_words(filter.only, names);
        see_words(filter.skip, names);
        names.group = style_of(record.group).word;
        // --skip wins over --only: with --only CTR --skip D, a CTR of class D is left out.
        kept = (filter.only.empty() || matches_any(filter.only, names)) && !matches_any(filter.skip, names);
    }
    // A record the words have already left out is not checked for its limit, and so gets no note
    // about one that can't be read.
    if (kept && filter.below_given) {
        const altitude lower = read_altitude(record.texts.lower_limit);
        // A height above ground counts as it stands: the ground lies at sea level or above it.
        if (lower.reference == altitude_reference::not_understood) {
            if (report != nullptr) note_unread_lower_limit(*report, record);
        } else {
            // The limit itself is outside: with below_feet at 10000, a lower limit of 9999 feet
            // keeps the record and one of 10000 leaves it out.
            kept = lower.feet < filter.below_feet;
        }
    }
    if (!kept) ++filter.left_out;
    return kept;
}

void report_filter(const record_filter& filter, warning_report& report) {
    note_unmatched(report, "--only", filter.only);
    note_unmatched(report, "--skip", filter.skip);
    if (filter.left_out == 0) return;
    std::string text = std::to_string(filter.left_out);
    // The plural follows the total, not the number left out: "1 of 1 airspace", but "1 of 3
    // airspaces".
    text.append(" of ").append(std::to_string(filter.total)).append(filter.total == 1 ? " airspace" : " airspaces");
    text.append(" left out by ").append(filter.described);
    add_note(report, text);
}
