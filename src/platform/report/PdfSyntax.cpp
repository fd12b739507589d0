#include "platform/report/PdfSyntax.h"

#include <cmath>
#include <cstring>

namespace r208::report {

namespace {

// Content streams are written a number or a glyph at a time: growing the buffer and copying
// the bytes in costs less than QByteArray's general insertion.
void appendRaw(QByteArray& out, const char* bytes, qsizetype count) {
    const qsizetype at = out.size();
    out.resize(at + count);
    std::memcpy(out.data() + at, bytes, static_cast<std::size_t>(count));
}

} // namespace

void PdfSyntax::appendNumber(QByteArray& out, double value) {
    // Fixed point through an integer: exact for every coordinate a page can have, and far
    // cheaper than the general double formatting.
    long long thousandths = std::llround(value * 1000.0);
    char digits[32];
    char* end = digits + sizeof digits;
    char* p = end;
    const bool negative = thousandths < 0;
    unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(thousandths)
                                            : static_cast<unsigned long long>(thousandths);
    unsigned long long fraction = magnitude % 1000;
    unsigned long long whole = magnitude / 1000;
    if (fraction != 0) {
        int places = 3;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        for (int i = 0; i < places; ++i) {
            *--p = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        *--p = '.';
    }
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative && magnitude != 0) {
        *--p = '-';
    }
    appendRaw(out, p, end - p);
}

QByteArray PdfSyntax::number(double value) {
    QByteArray out;
    appendNumber(out, value);
    return out;
}

void PdfSyntax::appendHex16(QByteArray& out, quint32 value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const char digits[4] = {hex[(value >> 12) & 0xF], hex[(value >> 8) & 0xF], hex[(value >> 4) & 0xF],
                            hex[value & 0xF]};
    appendRaw(out, digits, 4);
}

QByteArray PdfSyntax::textString(const QString& text) {
    QByteArray out("<FEFF");
    for (const QChar unit : text) {
        appendHex16(out, unit.unicode());
    }
    out.append('>');
    return out;
}

QByteArray PdfSyntax::safeName(const QString& text, const QByteArray& fallback) {
    QByteArray name;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
            u == '_') {
            name.append(static_cast<char>(u));
        }
    }
    return name.isEmpty() ? fallback : name;
}

} // namespace r208::report
