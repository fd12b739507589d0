#pragma once

#include <QByteArray>
#include <QString>

#include <map>

namespace r208::report {

// The few pieces of PDF syntax the PDF writer spells out by hand.
class PdfSyntax {
public:
    // A number with at most three decimals, no exponent and no trailing zeros ("0.06",
    // "-12", "595"), as content streams and dictionaries take it.
    static void appendNumber(QByteArray& out, double value);
    static QByteArray number(double value);
    // Any text as a PDF text string: UTF-16BE with its byte-order mark, in hex.
    static QByteArray textString(const QString& text);
    // A name made of the letters, digits, '-' and '_' of text (others dropped), so it needs
    // no escapes; fallback when nothing is left.
    static QByteArray safeName(const QString& text, const QByteArray& fallback);
    // Four hex digits of a glyph id or UTF-16 unit.
    static void appendHex16(QByteArray& out, quint32 value);
    // A ToUnicode CMap program giving each glyph id its character (beyond the first Unicode
    // plane as a surrogate pair), in bfchar blocks of the most entries a block may hold.
    static QByteArray toUnicodeMap(const std::map<quint32, char32_t>& characterOf);
};

} // namespace r208::report
