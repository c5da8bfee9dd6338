#include "common/record.h"

#include <algorithm>
#include <utility>

#include "common/outline.h"

namespace {

constexpr std::string_view UNCLASSIFIED = "UNC";

// Every text of a record, for the steps that treat them all alike.
template <typename Texts, typename Step>
void for_each_text(Texts& texts, Step step) {
    for (auto* text : {&texts.comment, &texts.airspace_class, &texts.lower_limit, &texts.upper_limit, &texts.name,
                       &texts.type, &texts.frequency, &texts.callsign, &texts.code, &texts.id, &texts.activation}) {
        step(*text);
    }
}

// Hands the texts over to the finished record and leaves those of the next record empty. Texts
// are short: copying them into buffers that are already there costs less than trading the
// buffers. Most records leave half their texts empty, and those need nothing.
void hand_over(std::string& from, std::string& to) {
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
    const auto last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

namespace {

record_text label_class_text(const record_texts& texts) {
    const std::string_view bare_class = strip_blanks(texts.airspace_class);
    if ((bare_class.empty() || same_word(bare_class, UNCLASSIFIED)) && !strip_blanks(texts.type).empty()) return &record_texts::type;
    return &record_texts::airspace_class;
}

// What the decoded texts that the label shows lost, in the order they were read.
void gather_label_characters(conversion_state& state) {
    const record_texts& texts = state.finished.texts;
    for (const text_characters& value : state.decoded_values) {
        const bool shown = std::any_of(state.label_template.begin(), state.label_template.end(),
                                       [&](char c) { return label_field(c, texts) == value.field; });
        if (!shown) continue;
        state.finished_lost += value.lost;
        state.finished_characters += value.characters;
    }
}

}  // namespace

std::string_view label_class(const record_texts& texts) { return texts.*label_class_text(texts); }

record_text label_field(char template_character, const record_texts& texts) {
    switch (template_character) {
        case 'c': case 'C': return label_class_text(texts);
        case 'l': case 'L': return &record_texts::lower_limit;
        case 'h': case 'H': return &record_texts::upper_limit;
        case 'n': case 'N': return &record_texts::name;
        case '#': return &record_texts::comment;
        default: return nullptr;
    }
}

void expand_label(std::string_view label_template, const record_texts& texts, std::string& label) {
    for (const char c : label_template) {
        const record_text field = label_field(c, texts);
        if (field != nullptr) {
            label += texts.*field;
        } else {
            label += c;
        }
    }
}

bool finish_record(conversion_state& state) {
    finished_record& done = state.finished;
    hand_over(state.texts, done.texts);
    done.first_line = state.first_line;
    done.name_line = state.has_name ? state.name_line : 0;
    done.lower_line = state.lower_line;
    state.record_open = false;
    done.points.clear();
    done.pieces.clear();
    done.single_point = false;
    // Without a point there is no outline to draw, and any point written would be invented.
    if (state.point_list.empty()) {
        state.decoded_values.clear();
        return false;
    }
    done.label.clear();
    expand_label(state.label_template, done.texts, done.label);
    state.finished_lost.clear();
    state.finished_characters.clear();
    if (!state.decoded_values.empty()) [[unlikely]] {
        gather_label_characters(state);
        state.decoded_values.clear();
    }
    done.group = group_of(done.texts.airspace_class, done.texts.type);
    const geo_point first = state.point_list.front();
    state.point_list.push_back(first);  // the outline is closed
    std::swap(done.points, state.point_list);
    state.point_list.clear();
    done.single_point = is_single_point(done.points);
    cut_at_antimeridian(done);
    return true;
}
