#include "values/exact_decimal.h"

#include <algorithm>
#include <stdexcept>

namespace jet {

namespace {

using u128 = unsigned __int128;

}  // namespace

BigWhole::BigWhole(uint64_t value) {
  if (value != 0) words_[size_++] = value;
}

BigWhole::BigWhole(const BigWhole& other) : size_(other.size_) {
  std::copy(other.words_, other.words_ + size_, words_);
}

void BigWhole::multiply(uint64_t factor) {
  uint64_t carry = 0;
  for (size_t i = 0; i < size_; ++i) {
    const u128 product = static_cast<u128>(words_[i]) * factor + carry;
    words_[i] = static_cast<uint64_t>(product);
    carry = static_cast<uint64_t>(product >> 64);
  }
  if (carry != 0) push(carry);
}

void BigWhole::add(uint64_t value) {
  for (size_t i = 0; value != 0; ++i) {
    if (i == size_) {
      push(value);
      return;
    }
    words_[i] += value;
    value = words_[i] < value ? 1 : 0;
  }
}

void BigWhole::multiplyByPowerOfFive(int64_t power) {
  constexpr uint64_t kFive27 = 7'450'580'596'923'828'125;  // the largest power below 2^64
  for (; power >= 27; power -= 27) multiply(kFive27);
  uint64_t rest = 1;
  for (; power > 0; --power) rest *= 5;
  multiply(rest);
}

void BigWhole::shiftLeft(int64_t bits) {
  if (size_ == 0 || bits == 0) return;
  const auto wordShift = static_cast<size_t>(bits / 64);
  const auto bitShift = static_cast<unsigned>(bits % 64);
  if (size_ + wordShift + 1 > kWords) throw std::length_error("number too long to compare");
  const uint64_t top = bitShift == 0 ? 0 : words_[size_ - 1] >> (64 - bitShift);
  for (size_t i = size_; i-- > 0;) {
    const uint64_t below = bitShift == 0 || i == 0 ? 0 : words_[i - 1] >> (64 - bitShift);
    words_[i + wordShift] = (words_[i] << bitShift) | below;
  }
  for (size_t i = 0; i < wordShift; ++i) words_[i] = 0;
  size_ += wordShift;
  if (top != 0) push(top);
}

int compare(const BigWhole& a, const BigWhole& b) {
  if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
  for (size_t i = a.size_; i-- > 0;) {
    if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
  }
  return 0;
}

void BigWhole::push(uint64_t word) {
  if (size_ == kWords) throw std::length_error("number too long to compare");
  words_[size_++] = word;
}

long double timesPowerOfTen(long double value, int64_t power) {
  for (; power >= 27; power -= 27) value *= 1e27L;
  for (; power <= -27; power += 27) value /= 1e27L;
  long double rest = 1;
  for (int64_t i = power < 0 ? -power : power; i > 0; --i) rest *= 10;
  return power < 0 ? value / rest : value * rest;
}

ExactDecimal::ExactDecimal(const BigWhole& whole, int64_t tenPower)
    : scaled_(whole), divisor_(1), twoPower_(tenPower) {
  if (tenPower >= 0) {
    scaled_.multiplyByPowerOfFive(tenPower);
  } else {
    divisor_.multiplyByPowerOfFive(-tenPower);
  }
}

int ExactDecimal::compareWith(uint64_t m, int64_t twoPower) const {
  BigWhole left = scaled_, right = divisor_;
  right.multiply(m);
  if (twoPower_ > twoPower) {
    left.shiftLeft(twoPower_ - twoPower);
  } else {
    right.shiftLeft(twoPower - twoPower_);
  }
  return compare(left, right);
}

}  // namespace jet
