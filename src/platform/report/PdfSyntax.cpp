#include "platform/report/PdfSyntax.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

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

QByteArray PdfSyntax::toUnicodeMap(const std::map<quint32, char32_t>& characterOf) {
    constexpr std::ptrdiff_t entriesPerBlock = 100;
    QByteArray map("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                   "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
                   "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                   "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    auto entry = characterOf.begin();
    while (entry != characterOf.end()) {
        const auto block = std::min<std::ptrdiff_t>(std::distance(entry, characterOf.end()), entriesPerBlock);
        map.append(QByteArray::number(static_cast<qlonglong>(block))).append(" beginbfchar\n");
        for (std::ptrdiff_t i = 0; i < block; ++i, ++entry) {
            map.append('<');
            appendHex16(map, entry->first);
            map.append("> <");
            const char32_t code = entry->second;
            if (QChar::requiresSurrogates(code)) {
                appendHex16(map, QChar::highSurrogate(code));
                appendHex16(map, QChar::lowSurrogate(code));
            } else {
                appendHex16(map, code);
            }
            map.append(">\n");
        }
        map.append("endbfchar\n");
    }
    map.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return map;
}

} // namespace r208::report
