#include "sql/running_total.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sql/error.h"

namespace sql {

namespace {

bool fitsInt64(__int128 value) {
  return value >= std::numeric_limits<int64_t>::min() &&
         value <= std::numeric_limits<int64_t>::max();
}

}  // namespace

jet::Value WholeNumberTotal::total() const {
  if (!fitsInt64(total_)) failOverflow("sum", column_, "a 64-bit integer");
  return static_cast<int64_t>(total_);
}

jet::Value WholeNumberTotal::average(uint64_t count) const {
  if (exactAverage_) return exactMean(total_, count);
  return static_cast<double>(static_cast<long double>(total_) / count);
}

jet::Decimal exactMean(__int128 total, uint64_t count) {
  constexpr unsigned kDigits = 28;
  jet::Decimal mean;
  mean.negative = total < 0;
  const unsigned __int128 magnitude = mean.negative ? -static_cast<unsigned __int128>(total)
                                                    : static_cast<unsigned __int128>(total);
  unsigned __int128 quotient = magnitude / count;
  unsigned __int128 remainder = magnitude % count;
  unsigned digits = 0;
  for (unsigned __int128 rest = quotient; rest != 0; rest /= 10) ++digits;
  // Long division, one decimal at a time, while the digits stay within 28: the remainder is
  // below count (< 2^64), so ten times it cannot overflow.
  while (remainder != 0 && digits < kDigits && mean.scale < kDigits) {
    remainder *= 10;
    quotient = quotient * 10 + remainder / count;
    remainder %= count;
    if (quotient != 0) ++digits;
    ++mean.scale;
  }
  const unsigned __int128 twice = remainder * 2;
  if (twice > count || (twice == count && quotient % 2 != 0)) ++quotient;
  while (mean.scale > 0 && quotient % 10 == 0) {
    quotient /= 10;
    --mean.scale;
  }
  mean.magnitude = quotient;
  if (quotient == 0) mean.negative = false;
  return mean;
}

jet::Value FloatingTotal::total() const {
  const auto total = static_cast<double>(total_);
  // An infinite total of finite values is too large; one made of an infinity stays as it is.
  if (std::isinf(total) && std::isfinite(total_)) failOverflow("sum", column_, "a Double");
  return total;
}

jet::Value FloatingTotal::average(uint64_t count) const {
  return static_cast<double>(total_ / count);
}

jet::Value CurrencyTotal::total() const {
  if (!fitsInt64(total_)) failOverflow("sum", column_, "Currency");
  return jet::Currency{static_cast<int64_t>(total_)};
}

// The mean in whole ten-thousandths, a half rounded to even as currency arithmetic does.
jet::Value CurrencyTotal::average(uint64_t count) const {
  const __int128 divisor = count;
  __int128 quotient = total_ / divisor;
  const __int128 remainder = total_ % divisor;
  const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
  if (twice > divisor || (twice == divisor && quotient % 2 != 0)) {
    quotient += total_ < 0 ? -1 : 1;
  }
  return jet::Currency{static_cast<int64_t>(quotient)};
}

void DecimalTotal::failTooManyPlaces() const {
  throw Error(ErrorCode::TypeMismatch, "Data type mismatch: column '" + column_ +
                                           "' holds a value with more digits after the point "
                                           "than its scale");
}

void DecimalTotal::add(const jet::Value& value) {
  const auto* number = std::get_if<jet::Decimal>(&value);
  if (!number) failUnexpectedValue(column_);
  if (scaleVaries_) return addAtItsOwnScale(*number);
  jet::Decimal term = *number;
  if (!jet::rescaleDecimal(term, total_.scale)) {
    // More places than the column would lose digits: refused, not rounded.
    if (term.scale > total_.scale) failTooManyPlaces();
    failOverflow("sum", column_, tooLargeFor_);
  }
  if (!jet::addDecimal(total_, term)) failOverflow("sum", column_, tooLargeFor_);
}

void DecimalTotal::addAtItsOwnScale(const jet::Decimal& term) {
  if (term.scale > largestScale_) failTooManyPlaces();
  const auto sum = jet::addKeepingDigits(total_, term, kDecimalArithmeticDigits);
  if (!sum) failOverflow("sum", column_, tooLargeFor_);
  total_ = *sum;
}

jet::Value DecimalTotal::average(uint64_t count) const {
  return static_cast<double>(jet::decimalToLongDouble(total_) / count);
}

}  // namespace sql
