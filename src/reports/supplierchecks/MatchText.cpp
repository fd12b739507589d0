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

} // namespace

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
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    bool blankPending = false;
    for (const QChar c : decomposed) {
        if (c.isMark()) {
            continue;
        }
        if (c.isSpace()) {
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

} // namespace r208::supplierchecks
