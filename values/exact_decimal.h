#pragma once
// A decimal number compared exactly with a binary one, so that floating values are read from
// text and written as text correctly rounded: whole * 10^tenPower against m * 2^twoPower, in
// whole numbers of up to 8192 bits (every Double and every decimal of up to 801 digits and
// powers of ten within 400 of them needs at most about 5100).

#include <cstddef>
#include <cstdint>

namespace jet {

class BigWhole {
 public:
  explicit BigWhole(uint64_t value);
  // Only the words in use: most numbers take a few of the 128.
  BigWhole(const BigWhole& other);
  BigWhole& operator=(const BigWhole&) = delete;

  void multiply(uint64_t factor);
  void add(uint64_t value);
  void multiplyByPowerOfFive(int64_t power);
  void shiftLeft(int64_t bits);
  friend int compare(const BigWhole& a, const BigWhole& b);  // -1, 0 or 1

 private:
  static constexpr size_t kWords = 128;

  void push(uint64_t word);

  uint64_t words_[kWords];
  size_t size_ = 0;  // no word of 0 at the top
};

// value * 10^power in long double, a few roundings from the exact product: a first guess for
// the exact comparisons (10^27 is the largest power of ten that long double holds exactly).
long double timesPowerOfTen(long double value, int64_t power);

class ExactDecimal {
 public:
  ExactDecimal(const BigWhole& whole, int64_t tenPower);

  // -1, 0 or 1 as this number is below, equal to or above m * 2^twoPower.
  int compareWith(uint64_t m, int64_t twoPower) const;

 private:
  // whole * 10^k = whole * 5^k * 2^k: a negative power of five divides the other side.
  BigWhole scaled_;   // whole * 5^k when k >= 0
  BigWhole divisor_;  // 5^-k when k < 0
  int64_t twoPower_;  // k
};

}  // namespace jet
