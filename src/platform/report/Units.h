#pragma once

#include <QtGlobal>
#include <cmath>

namespace r208::report {

// Every position and size of the report model and of its pages is a whole number of
// micrometres: exact to add and compare, and fine enough for any printer.
using Micrometres = qint32;

constexpr Micrometres micrometresPerInch = 25400;

inline Micrometres fromMillimetres(double millimetres) {
    return static_cast<Micrometres>(std::lround(millimetres * 1000.0));
}

inline Micrometres fromPoints(double points) {
    return static_cast<Micrometres>(std::lround(points * micrometresPerInch / 72.0));
}

inline double toMillimetres(Micrometres value) {
    return value / 1000.0;
}

// A box in micrometres; left and top are relative to whatever holds it (band, page).
struct Box {
    Micrometres left = 0;
    Micrometres top = 0;
    Micrometres width = 0;
    Micrometres height = 0;

    static Box fromMillimetres(double left, double top, double width, double height) {
        return {r208::report::fromMillimetres(left), r208::report::fromMillimetres(top),
                r208::report::fromMillimetres(width), r208::report::fromMillimetres(height)};
    }
    Micrometres right() const { return left + width; }
    Micrometres bottom() const { return top + height; }
    bool operator==(const Box&) const = default;
};

} // namespace r208::report
