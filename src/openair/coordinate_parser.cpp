#include "openair/coordinate_parser.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/ascii.h"

namespace {

constexpr double MINUTES_TO_DEG = 0.016666666666666666;  // nearest double to 1/60
constexpr double SECONDS_TO_DEG = 0.0002777777777777778;  // nearest double to 1/3600

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// 'n' is 'N' + this, and so on for the other hemisphere letters.
constexpr char LOWER_CASE_OFFSET = 'a' - 'A';

std::size_t skip_digits(std::string_view text, std::size_t i) {
    while (i < text.size() && is_digit(text[i])) ++i;
    return i;
}

// Exact powers of ten: every one up to 10^22 is a double.
constexpr double EXACT_POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t EXACT_SIGNIFICAND_LIMIT = std::uint64_t{1} << 53;
constexpr std::size_t MAX_FAST_DIGITS = 19;  // any 19 digits fit 64 bits

// Converts unsigned decimal text, correctly rounded.
double convert_decimal(std::string_view number) {
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: infinity or zero, as the C library gives it.
        const std::string copy(number);
        value = std::strtod(copy.c_str(), nullptr);
    }
    return value;
}

// Digits of a number, gathered while it is scanned.
struct digit_run {
    std::uint64_t value = 0;
    std::size_t count = 0;
    std::size_t fraction_count = 0;
};

std::size_t gather_digits(std::string_view text, std::size_t i, digit_run& digits, bool fraction) {
    for (; i < text.size() && is_digit(text[i]); ++i) {
        if (digits.count++ < MAX_FAST_DIGITS) {
            digits.value = digits.value * 10 + static_cast<std::uint64_t>(text[i] - '0');
            if (fraction) ++digits.fraction_count;
        }
    }
    return i;
}

// The value of the digits of a number (its text without sign or exponent), correctly rounded.
double digits_value(const digit_run& digits, std::string_view number) {
    // Most numbers are a few plain digits: when they form an exact double and the power of ten
    // is one too, one division rounds the value correctly.
    if (digits.count <= MAX_FAST_DIGITS && digits.value <= EXACT_SIGNIFICAND_LIMIT &&
        digits.fraction_count < std::size(EXACT_POWERS_OF_TEN)) {
        return static_cast<double>(digits.value) / EXACT_POWERS_OF_TEN[digits.fraction_count];
    }
    return convert_decimal(number);
}

// Degrees, minutes and seconds are mostly whole numbers of at most this many digits.
constexpr std::size_t SHORT_WHOLE_DIGITS = 3;

// number := digits [. digits] | . digits, with no sign and no exponent.
bool read_unsigned(std::string_view text, std::size_t& at, double& value) {
    const std::size_t begin = at;
    // A short whole number is its own exact value: read at once, as the general path would read it.
    std::uint32_t whole = 0;
    std::size_t end = begin;
    while (end < text.size() && end - begin < SHORT_WHOLE_DIGITS && is_digit(text[end])) {
        whole = whole * 10 + static_cast<std::uint32_t>(text[end] - '0');
        ++end;
    }
    if (end > begin && (end == text.size() || (!is_digit(text[end]) && text[end] != '.'))) {
        at = end;
        value = static_cast<double>(whole);
        return true;
    }
    digit_run digits;
    std::size_t i = gather_digits(text, at, digits, false);
    const bool has_integer = i > begin;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction_end = gather_digits(text, i + 1, digits, true);
        if (fraction_end == i + 1) return false;
        i = fraction_end;
    } else if (!has_integer) {
        return false;
    }
    at = i;
    value = digits_value(digits, text.substr(begin, i - begin));
    return true;
}

// Real files round seconds up to 60 ("42:40:60"); more than that is a typing error.
constexpr double MAX_MINUTES_OR_SECONDS = 60.0;

// One half: number [: number [: number]], blanks and tabs, then its hemisphere letter.
bool read_half(std::string_view text, std::size_t& at, char positive, char negative, double& value) {
    double d = 0.0;
    double m = 0.0;
    double s = 0.0;
    if (!read_unsigned(text, at, d)) return false;
    if (at < text.size() && text[at] == ':') {
        ++at;
        if (!read_unsigned(text, at, m) || m > MAX_MINUTES_OR_SECONDS) return false;
        if (at < text.size() && text[at] == ':') {
            ++at;
            if (!read_unsigned(text, at, s) || s > MAX_MINUTES_OR_SECONDS) return false;
            // 60 minutes is a rounded value only with nothing after it: 42:60:57 is a typing error.
            if (m >= MAX_MINUTES_OR_SECONDS && s > 0.0) [[unlikely]] return false;
        }
    }
    at = skip_blanks(text, at);
    if (at >= text.size()) return false;
    const char letter = text[at++];
    double sign = 0.0;
    if (letter == positive || letter == positive + LOWER_CASE_OFFSET) {
        sign = 1.0;
    } else if (letter == negative || letter == negative + LOWER_CASE_OFFSET) {
        sign = -1.0;
    } else {
        return false;
    }
    value = ((s * SECONDS_TO_DEG + m * MINUTES_TO_DEG) + d) * sign;
    return true;
}

}  // namespace

double read_number(std::string_view text, std::size_t& length) {
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i])) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || negative)) ++i;
    const std::size_t unsigned_begin = i;
    digit_run digits;
    i = gather_digits(text, i, digits, false);
    bool has_digits = i > unsigned_begin;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction_end = gather_digits(text, i + 1, digits, true);
        if (has_digits || fraction_end > i + 1) {
            has_digits = true;
            i = fraction_end;
        }
    }
    if (!has_digits) {
        length = 0;
        return 0.0;
    }
    bool has_exponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        const std::size_t exponent_end = skip_digits(text, e);
        if (exponent_end > e) {
            i = exponent_end;
            has_exponent = true;
        }
    }
    length = i;
    const std::string_view number = text.substr(unsigned_begin, i - unsigned_begin);
    const double value = has_exponent ? convert_decimal(number) : digits_value(digits, number);
    return negative ? -value : value;
}

bool read_decimal(std::string_view text, std::size_t& at, double& value) { return read_unsigned(text, at, value); }

double read_number(std::string_view text) {
    std::size_t length = 0;
    return read_number(text, length);
}

namespace {

inline std::optional<geo_point> read_coordinate(std::string_view text, std::size_t& end) {
    std::size_t at = skip_blanks(text, 0);
    geo_point point;
    if (!read_half(text, at, 'N', 'S', point.latitude)) return std::nullopt;
    at = skip_blanks(text, at);
    // Some files part the latitude from the longitude with a comma.
    if (at < text.size() && text[at] == ',') at = skip_blanks(text, at + 1);
    if (!read_half(text, at, 'E', 'W', point.longitude)) return std::nullopt;
    // A digit or point right after the letter means the letter stood inside a number, as the e of
    // "017:00:1e999 E" does. Anything else may follow: it is not read, and may be a comment.
    if (at < text.size() && (is_digit(text[at]) || text[at] == '.')) return std::nullopt;
    end = at;
    return point;
}

}  // namespace

std::optional<geo_point> parse_coordinate(std::string_view text, std::size_t& end) { return read_coordinate(text, end); }

std::optional<geo_point> parse_coordinate(std::string_view text) {
    std::size_t end = 0;
    return read_coordinate(text, end);
}
