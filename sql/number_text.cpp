#include "sql/number_text.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace sql {

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// from_chars leaves a number beyond a Double unread; its size decides: the power of ten of its
// first digit other than 0, which is far above 0 for a huge number and far below for a tiny one.
double beyondRange(std::string_view number) {
  int64_t power = 0;
  bool significant = false, afterPoint = false;
  size_t at = 0;
  for (; at < number.size() && (isDigit(number[at]) || number[at] == '.'); ++at) {
    if (number[at] == '.') {
      afterPoint = true;
    } else if (significant) {
      power += afterPoint ? 0 : 1;
    } else if (number[at] != '0') {
      significant = true;
    } else if (afterPoint) {
      --power;
    }
  }
  if (at + 1 < number.size()) {  // 'e' or 'E', then the exponent, which from_chars accepted
    int64_t exponent = 0;
    const char* first = number.data() + at + 1;
    if (*first == '+') ++first;
    const auto read = std::from_chars(first, number.data() + number.size(), exponent);
    // Any exponent past the digits' own reach decides alone; cut it so that the sum stays small.
    constexpr int64_t kFar = 1'000'000;
    if (read.ec == std::errc::result_out_of_range || exponent > kFar || exponent < -kFar) {
      exponent = *first == '-' ? -kFar : kFar;
    }
    power += exponent;
  }
  return power >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

NumberPrefix readNumberPrefix(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const char* first = text.data() + at;
  const char* last = text.data() + text.size();
  // from_chars takes no sign of its own before a number that follows one.
  if (first == last || *first == '+' || *first == '-') return {};
  double value = 0;
  const auto read = std::from_chars(first, last, value);
  if (read.ec == std::errc::invalid_argument) return {};
  if (read.ec == std::errc::result_out_of_range) {
    value = beyondRange(std::string_view(first, static_cast<size_t>(read.ptr - first)));
  }
  return {negative ? -value : value, static_cast<size_t>(read.ptr - text.data())};
}

}  // namespace sql
