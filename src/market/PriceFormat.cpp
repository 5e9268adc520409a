/*
 * Converts prices into integer units at a given number of decimals and writes them with exactly
 * that many decimals; it also derives a tick's decimal count from the tick's shortest text.
 * FormatPrice builds its digits from PriceUnits, so equal units always give equal text. Values too
 * large for exact units fall back to the same rounding done through the double.
 */
#include "market/PriceFormat.h"

#include "gateway/ThostRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmora {

namespace {

constexpr int kMaxDecimals = 18;
constexpr double kPowers[kMaxDecimals + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                              1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                              1e14, 1e15, 1e16, 1e17, 1e18};
// Below 2^53 every integer is a double, so the truncated value is exact.
constexpr double kMaxExactUnits = 9.0e15;
constexpr double kNudge = 1e-10;

int clampDecimals(int decimals)
{
    return std::clamp(decimals, 0, kMaxDecimals);
}

bool isNoValue(double price)
{
    return !std::isfinite(price) || price >= kNoValue;
}

} // namespace

std::optional<std::int64_t> PriceUnits(int decimals, double price)
{
    if (isNoValue(price))
        return std::nullopt;
    // Worked case, 2.25 at 1 decimal: (2.25 + 1e-10) * 10 = 22.500000001, plus 0.5 and truncated
    // gives 23; for -2.25 the scaled value is -22.499999999, minus 0.5 truncates to -22.
    const double scaled = (price + kNudge) * kPowers[clampDecimals(decimals)];
    // The negated comparison also rejects NaN, which cannot reach here anyway, and infinities
    // produced by scaling.
    if (!(std::fabs(scaled) < kMaxExactUnits))
        return std::nullopt;
    const double rounded = scaled >= 0 ? std::trunc(scaled + 0.5) : std::trunc(scaled - 0.5);
    return static_cast<std::int64_t>(rounded);
}

QString FormatPrice(int decimals, double price)
{
    if (isNoValue(price))
        return QStringLiteral("-");
    decimals = clampDecimals(decimals);
    const std::optional<std::int64_t> units = PriceUnits(decimals, price);
    if (!units) {
        // Far outside any price range: round the same way, print through the double.
        const double scaled = (price + kNudge) * kPowers[decimals];
        const double rounded = scaled >= 0 ? std::trunc(scaled + 0.5) : std::trunc(scaled - 0.5);
        return QString::number(rounded / kPowers[decimals], 'f', decimals);
    }

    // Digits of |units|, zero-padded so that one digit stands before the point.
    const std::uint64_t magnitude =
        *units < 0 ? std::uint64_t(0) - std::uint64_t(*units) : std::uint64_t(*units);
    char digits[32];
    // Width decimals+1 pads small magnitudes, e.g. units 5 at 2 decimals become "005", so one
    // digit stands before the point; units stay below 9e15, so the text fits the buffer.
    const int count = std::snprintf(digits, sizeof digits, "%0*llu", decimals + 1,
                                    static_cast<unsigned long long>(magnitude));
    char text[48];
    int length = 0;
    // A sign is written only for negative units, so -0.004 at 2 decimals, which rounds to 0 units,
    // prints "0.00".
    if (*units < 0)
        text[length++] = '-';
    const int integerDigits = count - decimals;
    std::memcpy(text + length, digits, integerDigits);
    length += integerDigits;
    if (decimals > 0) {
        text[length++] = '.';
        std::memcpy(text + length, digits + integerDigits, decimals);
        length += decimals;
    }
    return QString::fromLatin1(text, length);
}

int PriceDecimalsOfTick(double tick)
{
    if (!std::isfinite(tick))
        return 0;
    char text[40];
    // 0.05 prints "0.05": point, no exponent, 2 digits after it.
    std::snprintf(text, sizeof text, "%.15g", tick);
    const char *exponent = std::strchr(text, 'e');
    const char *point = std::strchr(text, '.');
    int fraction = 0;
    if (point) {
        const char *end = exponent ? exponent : text + std::strlen(text);
        fraction = int(end - point - 1);
    }
    if (exponent)
        fraction -= std::atoi(exponent + 1);
    // Large ticks such as 1e+20 give a negative count, which is clamped to 0.
    return std::max(fraction, 0);
}

QString FormatNumber(double value)
{
    // Positive infinity passes this comparison and prints "-"; NaN and negative infinity fall to
    // the next check and print "0".
    if (value >= kNoValue)
        return QStringLiteral("-");
    if (!std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

} // namespace velmora
