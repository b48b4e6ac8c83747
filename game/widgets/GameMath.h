// Small arithmetic shared by the front end and the game: rounding as the game's
// layout rules expect it.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tunnex {

// Nearest whole number; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline double RoundHalfEven(double value) {
    const double nearest = std::round(value);  // halves away from zero
    if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
    return nearest;
}

// Reads a decimal text as a whole number the way the game's files expect it:
// surrounding spaces allowed, an optional sign, a fraction rounded half to even.
// Empty text, anything else, or a value outside [low, high] gives no number.
inline std::optional<int32_t> ReadWholeNumber(std::string_view text, int32_t low, int32_t high) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    const double rounded = RoundHalfEven(negative ? -value : value);
    if (rounded < low || rounded > high) return std::nullopt;
    return static_cast<int32_t>(rounded);
}

}  // namespace tunnex
