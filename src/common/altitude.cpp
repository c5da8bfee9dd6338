#include "common/altitude.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "common/airspace_group.h"
#include "common/ascii.h"

namespace {

enum class word_kind : unsigned char { feet, metres, sea_level, ground, standard };

struct limit_word {
    std::string_view text;  // upper case
    word_kind kind;
};

// The words that may follow a number. Longest first where one begins another, so that MSL is
// not read as M and SL.
constexpr limit_word WORDS_AFTER_A_NUMBER[] = {
    {"AMSL", word_kind::sea_level}, {"ASFC", word_kind::ground}, {"MSL", word_kind::sea_level},
    {"AGL", word_kind::ground},     {"GND", word_kind::ground},  {"SFC", word_kind::ground},
    {"FT", word_kind::feet},        {"M", word_kind::metres},  {"STD", word_kind::standard},
};

constexpr std::string_view GROUND_WORDS[] = {"GND", "SFC"};
constexpr std::string_view UNLIMITED_WORDS[] = {"UNLIMITED", "UNLIM", "UNLTD", "UNL"};
constexpr std::string_view FLIGHT_LEVEL = "FL";


// Takes the blanks and tabs off the front of the text itself.
void drop_leading_blanks(std::string_view& text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
}

// Takes the word (upper case, not empty) off the front of the text when it stands there, in any
// case.
bool take_word(std::string_view& text, std::string_view word) {
    // The first letter tells most words apart without a call.
    if (text.size() < word.size() || ascii_upper(text[0]) != word[0] || !same_word(text.substr(0, word.size()), word)) return false;
    text.remove_prefix(word.size());
    return true;
}

// Below this many digits a whole number is exact in a double, and is read without from_chars.
constexpr std::size_t EXACT_DIGITS = std::numeric_limits<double>::digits10;

// Digits with an optional fraction ("3500", "9.5"); no sign, no exponent. False when the text
// does not start with one, or when it is too large to be a number.
bool take_number(std::string_view& text, double& value) {
    std::size_t end = 0;
    std::uint64_t whole = 0;
    while (end < text.size() && is_digit(text[end])) {
        whole = whole * 10 + static_cast<std::uint64_t>(text[end] - '0');  // wraps for long numbers, unused then
        ++end;
    }
    if (end == 0) return false;
    const bool fraction = end + 1 < text.size() && text[end] == '.' && is_digit(text[end + 1]);
    if (!fraction && end <= EXACT_DIGITS) {
        value = static_cast<double>(whole);
        text.remove_prefix(end);
        return true;
    }
    if (fraction) {
        ++end;
        while (end < text.size() && is_digit(text[end])) ++end;
    }
    const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value, std::chars_format::fixed);
    if (error != std::errc() || stop != text.data() + end) return false;
    text.remove_prefix(end);
    return true;
}

// The words after a number or an unlimited word: at most one unit and, after a number, at most
// one reference, in either order, glued or apart. False when anything else is left.
bool take_words(std::string_view text, bool reference_allowed, word_kind& unit, word_kind& reference) {
    bool has_unit = false;
    bool has_reference = false;
    for (drop_leading_blanks(text); !text.empty(); drop_leading_blanks(text)) {
        const limit_word* found = nullptr;
        for (const limit_word& word : WORDS_AFTER_A_NUMBER) {
            if (take_word(text, word.text)) {
                found = &word;
                break;
            }
        }
        if (found == nullptr) return false;
        const bool is_unit = found->kind == word_kind::feet || found->kind == word_kind::metres;
        bool& seen = is_unit ? has_unit : has_reference;
        if (seen || (!is_unit && !reference_allowed)) return false;
        seen = true;
        (is_unit ? unit : reference) = found->kind;
    }
    return true;
}

// A height on the standard pressure (STD) is a pressure altitude: 9500ft STD is FL 95.
altitude height(double number, word_kind unit, word_kind reference) {
    const double feet = unit == word_kind::metres ? number * FEET_PER_METRE : number;
    const altitude_unit written = unit == word_kind::metres ? altitude_unit::metres : altitude_unit::feet;
    if (reference == word_kind::standard) return {altitude_reference::flight_level, feet, written, number};
    return {reference == word_kind::ground ? altitude_reference::ground : altitude_reference::sea_level, feet, written, number};
}

}  // namespace

altitude read_altitude(std::string_view text) {
    text = strip_blanks(text);
    word_kind unit = word_kind::feet;
    word_kind reference = word_kind::sea_level;
    double number = 0.0;
    std::string_view rest = text;
    // The most common forms first: a number, then a flight level.
    if (take_number(rest, number)) {
        if (!take_words(rest, true, unit, reference)) return {};
        return height(number, unit, reference);
    }
    if (take_word(rest, FLIGHT_LEVEL)) {
        drop_leading_blanks(rest);
        if (!take_number(rest, number) || !rest.empty()) return {};
        return {altitude_reference::flight_level, number * FEET_PER_FLIGHT_LEVEL, altitude_unit::flight_level, number};
    }
    for (const std::string_view word : GROUND_WORDS) {
        if (same_word(text, word)) return {altitude_reference::ground, 0.0, altitude_unit::feet, 0.0};
    }
    for (const std::string_view word : UNLIMITED_WORDS) {
        rest = text;
        if (take_word(rest, word) && take_words(rest, false, unit, reference)) {
            return {altitude_reference::unlimited, std::numeric_limits<double>::infinity(), altitude_unit::feet, 0.0};
        }
    }
    return {};
}
