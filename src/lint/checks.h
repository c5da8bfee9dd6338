// The warnings by name: what --check shows after each one, --no-check turns off, and the tools' formats carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/record.h"

enum class check_kind : unsigned char {
    // Found while reading, with or without --check.
    not_understood,
    arc_ends_disagree,
    single_point,
    empty_record,
    bad_bytes,
    unnamed_record,
    no_airspace,
    values_only,
    limit_after_outline,
    another_shape,
    // Found by the linter in the finished records, only under --check.
    crossing_outline,
    arc_start_jumps,
    limits_missing,
    limits_twice,
    limits_upside_down,
    limits_no_height,
    duplicate_airspace,
    degenerate_outline,
    tiny_outline,
    missing_class,
};

// The checks that are turned off, one bit each.
using check_set = std::uint32_t;

inline check_set check_bit(check_kind kind) { return check_set{1} << static_cast<unsigned>(kind); }
inline bool is_off(check_set off, check_kind kind) { return (off & check_bit(kind)) != 0; }

// "crossing-outline": short, stable, lower case.
std::string_view check_name(check_kind kind);
std::optional<check_kind> check_named(std::string_view name);
// Every name, in the table's order, parted by ", ".
std::string check_names();

// One warning about a record: where (line 0: the whole file; column 0: not known), what, and
// the place on earth it concerns, if there is one.
struct finding {
    check_kind kind = check_kind::not_understood;
    std::size_t line = 0;
    std::size_t column = 0;
    bool has_place = false;
    geo_point place;
    std::string text;
};
