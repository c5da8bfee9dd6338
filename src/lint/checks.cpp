/*
 * Maps warning kinds to their names and back through one constant table, which each lookup scans
 * from the top.
 */
#include "lint/checks.h"

namespace {

struct check_row {
    check_kind kind;
    std::string_view name;
};

// A new kind needs a row here too; the compiler accepts a missing one, and check_name then returns
// an empty name. Row order is the order check_names lists.
constexpr check_row CHECKS[] = {
    {check_kind::not_understood, "not-understood"},
    {check_kind::arc_ends_disagree, "arc-ends-disagree"},
    {check_kind::single_point, "single-point"},
    {check_kind::empty_record, "empty-record"},
    {check_kind::bad_bytes, "bad-bytes"},
    {check_kind::unnamed_record, "unnamed-record"},
    {check_kind::no_airspace, "no-airspace"},
    {check_kind::values_only, "values-only"},
    {check_kind::limit_after_outline, "limit-after-outline"},
    {check_kind::another_shape, "another-shape"},
    {check_kind::crossing_outline, "crossing-outline"},
    {check_kind::arc_start_jumps, "arc-start-jumps"},
    {check_kind::limits_missing, "limits-missing"},
    {check_kind::limits_twice, "limits-twice"},
    {check_kind::limits_upside_down, "limits-upside-down"},
    {check_kind::limits_no_height, "limits-no-height"},
    {check_kind::duplicate_airspace, "duplicate-airspace"},
    {check_kind::degenerate_outline, "degenerate-outline"},
    {check_kind::tiny_outline, "tiny-outline"},
    {check_kind::missing_class, "missing-class"},
};

}  // namespace

// The view points into a string literal, so it stays valid for the whole run.
std::string_view check_name(check_kind kind) {
    for (const check_row& row : CHECKS) {
        if (row.kind == kind) return row.name;
    }
    return {};
}

// Matches exactly, case included: "tiny-outline" is found, "Tiny-Outline" gives nullopt.
std::optional<check_kind> check_named(std::string_view name) {
    for (const check_row& row : CHECKS) {
        if (row.name == name) return row.kind;
    }
    return std::nullopt;
}

std::string check_names() {
    std::string names;
    for (const check_row& row : CHECKS) {
        // Still empty only at the first row, so no separator leads the list.
        if (!names.empty()) names += ", ";
        names += row.name;
    }
    return names;
}
