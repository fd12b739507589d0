/*
 * Reduces documents, CARs and names to keys that can be compared byte for byte. Each kind has a
 * general form that works on UTF-16 characters and a UTF-8 form that handles pure ASCII byte by
 * byte and passes anything else to the general one. Both ways must give the same key for the same
 * text, so a rule changed in one has to change in the other.
 */
#include "reports/supplierchecks/MatchText.h"

#include <QString>

namespace r208::supplierchecks {

namespace {

bool isDocumentPunctuation(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/') || c.isSpace();
}

std::string utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// QChar::isSpace over ASCII.
bool isAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Changes only the 26 ASCII letters, whatever the C locale, which for ASCII is what QChar::toUpper
// does.
char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// 123.456.789-09 becomes 12345678909; a '*' passes through unchanged, so a masked document keeps
// its length.
std::string MatchText::document(QStringView text) {
    std::string key;
    key.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        if (isDocumentPunctuation(c)) {
            continue;
        }
        const char16_t u = c.toUpper().unicode();
        // Anything outside ASCII keeps the key from matching a document, as it should.
        key.push_back(u < 0x80 ? static_cast<char>(u) : '?');
    }
    return key;
}

std::string MatchText::car(QStringView text) {
    QString key;
    key.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char('.') && !c.isSpace()) {
            key += c.toUpper();
        }
    }
    return utf8(key);
}

std::string MatchText::name(QStringView text) {
    // Compatibility decomposition splits an accented letter into its base and a combining mark, so
    // dropping the marks and folding the case turns "João" into "joao".
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    bool blankPending = false;
    for (const QChar c : decomposed) {
        if (c.isMark()) {
            continue;
        }
        if (c.isSpace()) {
            // A blank is only remembered here and written before the next character, so leading
            // and trailing blanks vanish and a run becomes one: "  Ana   Lima " gives "ana lima".
            blankPending = !key.isEmpty();
            continue;
        }
        if (blankPending) {
            key += QLatin1Char(' ');
            blankPending = false;
        }
        key += c.toCaseFolded();
    }
    return utf8(key);
}

std::string MatchText::document(std::string_view text) {
    if (!isAscii(text)) {
        return document(QStringView(fromUtf8(text)));
    }
    std::string key;
    key.reserve(text.size());
    for (const char c : text) {
        if (c != '.' && c != '-' && c != '/' && !isAsciiSpace(c)) {
            key.push_back(asciiUpper(c));
        }
    }
    return key;
}

std::string MatchText::car(std::string_view text) {
    if (!isAscii(text)) {
        return car(QStringView(fromUtf8(text)));
    }
    std::string key;
    key.reserve(text.size());
    for (const char c : text) {
        if (c != '.' && !isAsciiSpace(c)) {
            key.push_back(asciiUpper(c));
        }
    }
    return key;
}

std::string MatchText::name(std::string_view text) {
    if (!isAscii(text)) {
        return name(QStringView(fromUtf8(text)));
    }
    // ASCII has no accents to decompose, and lower case equals case folding there, so the loop
    // needs neither step.
    std::string key;
    key.reserve(text.size());
    bool blankPending = false;
    for (const char c : text) {
        if (isAsciiSpace(c)) {
            blankPending = !key.empty();
            continue;
        }
        if (blankPending) {
            key.push_back(' ');
            blankPending = false;
        }
        key.push_back(asciiLower(c));
    }
    return key;
}

} // namespace r208::supplierchecks
