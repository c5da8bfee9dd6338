#include "openair/coordinate_parser.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <cstdlib>
#include <string>

namespace {

constexpr double MINUTES_TO_DEG = 0.016666666666666666;  // nearest double to 1/60
constexpr double SECONDS_TO_DEG = 0.0002777777777777778;  // nearest double to 1/3600

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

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

struct coordinate_half {
    double value = 0.0;
    char hemisphere = '\0';
};

// Moves `at` past the characters up to the first one for which stop is true.
template <typename Stop>
std::string_view take_until(std::string_view text, std::size_t& at, Stop stop) {
    const std::size_t begin = at;
    while (at < text.size() && !stop(text[at])) ++at;
    return text.substr(begin, at - begin);
}

coordinate_half read_half(std::string_view text, std::size_t& at) {
    while (at < text.size() && is_blank(text[at])) ++at;
    const std::string_view degrees = take_until(text, at, [](char c) { return c == ':'; });
    if (at < text.size()) ++at;
    const std::string_view minutes = take_until(text, at, [](char c) { return c == ':' || is_blank(c); });
    const bool has_seconds = at < text.size() && text[at] == ':';
    std::string_view seconds;
    if (has_seconds) {
        ++at;
        seconds = take_until(text, at, is_blank);
    }

    // The last piece may carry its hemisphere letter glued after the number.
    const std::string_view last = has_seconds ? seconds : minutes;
    coordinate_half half;
    std::size_t used = 0;
    const double last_value = read_number(last, used);
    if (used < last.size()) {
        half.hemisphere = last[used];
    } else {
        while (at < text.size() && is_blank(text[at])) ++at;
        if (at < text.size()) half.hemisphere = text[at++];
    }
    const double d = read_number(degrees);
    const double m = has_seconds ? read_number(minutes) : last_value;
    const double s = has_seconds ? last_value : 0.0;
    half.value = (s * SECONDS_TO_DEG + m * MINUTES_TO_DEG) + d;
    return half;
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
    double value = 0.0;
    // Most numbers are a few plain digits: when they form an exact double and the power of ten
    // is one too, one division rounds the value correctly.
    if (!has_exponent && digits.count <= MAX_FAST_DIGITS && digits.value <= EXACT_SIGNIFICAND_LIMIT &&
        digits.fraction_count < std::size(EXACT_POWERS_OF_TEN)) {
        value = static_cast<double>(digits.value) / EXACT_POWERS_OF_TEN[digits.fraction_count];
    } else {
        value = convert_decimal(text.substr(unsigned_begin, i - unsigned_begin));
    }
    return negative ? -value : value;
}

double read_number(std::string_view text) {
    std::size_t length = 0;
    return read_number(text, length);
}

geo_point parse_coordinate(std::string_view text) {
    std::size_t at = 0;
    const coordinate_half latitude = read_half(text, at);
    const coordinate_half longitude = read_half(text, at);
    const double lat_sign = (latitude.hemisphere == 'S' || latitude.hemisphere == 's') ? -1.0 : 1.0;
    const double lon_sign = (longitude.hemisphere == 'W' || longitude.hemisphere == 'w') ? -1.0 : 1.0;
    return {latitude.value * lat_sign, longitude.value * lon_sign};
}
