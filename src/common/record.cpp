#include "common/record.h"

#include <utility>

#include "common/outline.h"

void trim_trailing_spaces(std::string& text) {
    const auto last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void expand_label(const conversion_state& state, std::string& label) {
    for (const char c : state.label_template) {
        switch (c) {
            case 'c': case 'C': label += state.current_class; break;
            case 'l': case 'L': label += state.lower_limit; break;
            case 'h': case 'H': label += state.upper_limit; break;
            case 'n': case 'N': label += state.name; break;
            case '#': label += state.current_comment; break;
            default: label += c; break;
        }
    }
}

bool finish_record(conversion_state& state) {
    // Without a point there is no outline to draw, and any point written would be invented.
    if (state.point_list.empty()) return false;
    trim_trailing_spaces(state.current_comment);
    trim_trailing_spaces(state.current_class);
    trim_trailing_spaces(state.lower_limit);
    trim_trailing_spaces(state.upper_limit);
    trim_trailing_spaces(state.name);
    finished_record& done = state.finished;
    done.label.clear();
    expand_label(state, done.label);
    done.airspace_class = state.current_class;
    const geo_point first = state.point_list.front();
    state.point_list.push_back(first);  // the outline is closed
    // The two point lists trade places, so that neither is copied nor gives up its memory.
    std::swap(done.points, state.point_list);
    state.point_list.clear();
    done.single_point = is_single_point(done.points);
    cut_at_antimeridian(done);
    return true;
}
