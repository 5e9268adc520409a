#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

// Price texts as every grid writes them.
//
// FormatPrice(decimals, price):
// - a price of 1.7e308 or more (the library's "no value"), or one that is not a finite number,
//   is written "-";
// - otherwise price + 1e-10 is scaled by 10^decimals and rounded half away from zero to an
//   integer number of units, and the units are written with exactly `decimals` digits after the
//   point (none, and no point, for 0 decimals); a result of zero is never written with a sign.
//
// Why the 1e-10: a price that is meant to sit on a half (3520.05) is often stored a hair below
// it in binary; the nudge lifts it over the half before rounding, so 3520.05 -> 3520.1 and
// 2.25 -> 2.3. For a negative half it moves the value towards zero: -2.25 -> -2.2. The
// digits are produced from the integer units, never by printing a double a second time, so no
// second rounding can change them.
QString FormatPrice(int decimals, double price);

// The units FormatPrice writes (price rounded to 10^-decimals), or nothing for the no-value
// marker, a non-finite price or one too large for exact integer units. Two prices print the
// same text exactly when their units are equal.
std::optional<std::int64_t> PriceUnits(int decimals, double price);

// The digits after the point of a price tick's shortest text (15 significant digits):
// 0.2 -> 1, 0.05 -> 2, 1 and 10 -> 0.
int PriceDecimalsOfTick(double tick);

// The shortest text of a number (15 significant digits): "-" for the no-value marker and
// "0" for a value that is not a finite number. Used for turnover and open interest.
QString FormatNumber(double value);

} // namespace velmora
