#include "platform/core/SystemCodePage.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <array>

namespace r208 {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; 0 marks the five unassigned bytes,
// which decode to the C1 control of the same number, as Windows itself does.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t decodeByte(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && cp1252High[byte - 0x80] != 0) {
        return cp1252High[byte - 0x80];
    }
    return byte;
}

char encodeChar(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    for (size_t i = 0; i < cp1252High.size(); ++i) {
        if (cp1252High[i] == c || (cp1252High[i] == 0 && c == 0x80 + i)) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

} // namespace

QString SystemCodePage::decode(const QByteArray& bytes) {
#ifdef Q_OS_WIN
    if (bytes.isEmpty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<wchar_t*>(text.data()), length);
    return text;
#else
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        text.append(QChar(decodeByte(static_cast<unsigned char>(byte))));
    }
    return text;
#endif
}

QString SystemCodePage::decode(const char* text) {
    return text ? decode(QByteArray(text)) : QString();
}

QByteArray SystemCodePage::encode(const QString& text) {
#ifdef Q_OS_WIN
    if (text.isEmpty()) {
        return {};
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int length = WideCharToMultiByte(CP_ACP, 0, wide, int(text.size()), nullptr, 0, "?", nullptr);
    QByteArray bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(CP_ACP, 0, wide, int(text.size()), bytes.data(), length, "?", nullptr);
    return bytes;
#else
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        bytes.append(encodeChar(c.unicode()));
    }
    return bytes;
#endif
}

} // namespace r208
