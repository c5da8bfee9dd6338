// Numbers printed exactly as printf("%.5f") prints them, without the cost of printf.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

// The widest result: sign, every integer digit of the largest finite double, point, five decimals.
constexpr std::size_t FIXED5_MAX_CHARS = 1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + 5;

// Writes value with five decimals, rounded half to even on its exact binary value, as "%.5f" does.
// Writes at most FIXED5_MAX_CHARS characters and returns the end of what it wrote.
char* format_fixed5(char* out, double value);

void append_fixed5(std::string& out, double value);
