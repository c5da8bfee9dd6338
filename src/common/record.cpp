#include "common/record.h"

#include <algorithm>
#include <utility>

void trim_trailing_spaces(std::string& text) {
    const auto last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

const std::string* label_field(const conversion_state& state, char template_character) {
    switch (template_character) {
        case 'c': case 'C': return &state.current_class;
        case 'l': case 'L': return &state.lower_limit;
        case 'h': case 'H': return &state.upper_limit;
        case 'n': case 'N': return &state.name;
        case '#': return &state.current_comment;
        default: return nullptr;
    }
}

void expand_label(const conversion_state& state, std::string& label) {
    for (const char c : state.label_template) {
        const std::string* field = label_field(state, c);
        if (field != nullptr) {
            label += *field;
        } else {
            label += c;
        }
    }
}

namespace {

// What the decoded texts that the label shows lost, in the order they were read.
void gather_label_characters(conversion_state& state) {
    for (const text_characters& value : state.decoded_values) {
        const bool shown = std::any_of(state.label_template.begin(), state.label_template.end(),
                                       [&](char c) { return label_field(state, c) == value.field; });
        if (!shown) continue;
        state.finished_lost += value.lost;
        state.finished_characters += value.characters;
    }
}

}  // namespace

bool finish_record(conversion_state& state) {
    // Without a point there is no outline to draw, and any point written would be invented.
    if (state.point_list.empty()) {
        state.decoded_values.clear();
        return false;
    }
    trim_trailing_spaces(state.current_comment);
    trim_trailing_spaces(state.current_class);
    trim_trailing_spaces(state.lower_limit);
    trim_trailing_spaces(state.upper_limit);
    trim_trailing_spaces(state.name);
    finished_record& done = state.finished;
    done.label.clear();
    expand_label(state, done.label);
    state.finished_lost.clear();
    state.finished_characters.clear();
    if (!state.decoded_values.empty()) [[unlikely]] {
        gather_label_characters(state);
        state.decoded_values.clear();
    }
    done.airspace_class = state.current_class;
    const geo_point first = state.point_list.front();
    state.point_list.push_back(first);  // the outline is closed
    // The two point lists trade places, so that neither is copied nor gives up its memory.
    std::swap(done.points, state.point_list);
    state.point_list.clear();
    return true;
}
