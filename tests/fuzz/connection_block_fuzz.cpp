// libFuzzer target: the connection text block a host hands to DBSyncXE. Any bytes parse
// without a crash; the code page round-trips them; every value read back is the value of
// the first line of that name as a plain line-by-line reading finds it, holds no line
// break, and reaches the connection's parameters unchanged.

#include "platform/core/SystemCodePage.h"
#include "platform/db/Connection.h"
#include "session/ConnectionTextBlock.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& name) {
    std::fprintf(stderr, "%s (%s)\n", what, name.toUtf8().constData());
    std::abort();
}

// The first value of a name, reading the text one line at a time by hand.
QString firstValue(const QString& text, const QString& name, bool& found) {
    found = false;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') {
            ++end;
        }
        const QString line = text.mid(start, end - start);
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && line.left(equals).compare(name, Qt::CaseInsensitive) == 0) {
            found = true;
            return line.mid(equals + 1);
        }
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') {
            ++end;
        }
        start = end + 1;
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The host passes a zero-terminated text: the block ends at the first zero byte.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray block = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    const QString text = r208::SystemCodePage::decode(block.constData());
    if (r208::SystemCodePage::encode(text) != block) {
        fail("code page does not round-trip", text);
    }

    const auto parsed = r208::session::ConnectionTextBlock::parse(block.constData());
    static const QStringList names = {QStringLiteral("SERVER NAME"), QStringLiteral("USER NAME"),
                                      QStringLiteral("PASSWORD"),    QStringLiteral("DEFAULT COMPANY"),
                                      QStringLiteral("password"),    QStringLiteral("")};
    for (const QString& name : names) {
        bool found = false;
        const QString expected = firstValue(text, name, found);
        if (parsed.contains(name) != found) {
            fail("contains disagrees with the lines", name);
        }
        if (parsed.value(name) != expected) {
            fail("value is not the first line's value", name);
        }
        if (expected.contains(u'\r') || expected.contains(u'\n')) {
            fail("value holds a line break", name);
        }
    }

    r208::db::Connection connection;
    parsed.applyTo(connection);
    const auto& params = connection.params();
    if (params.value(QStringLiteral("Password")) != parsed.value(QStringLiteral("PASSWORD")) ||
        params.value(QStringLiteral("Database")) != parsed.value(QStringLiteral("SERVER NAME")) ||
        params.value(QStringLiteral("User_Name")) != parsed.value(QStringLiteral("USER NAME"))) {
        fail("connection parameters differ from the block", QString());
    }
    const QString company = parsed.value(QStringLiteral("DEFAULT COMPANY"));
    if (params.contains(QStringLiteral("DEFAULT COMPANY")) == company.isEmpty() ||
        params.value(QStringLiteral("DEFAULT COMPANY")) != company) {
        fail("default company differs from the block", company);
    }
    return 0;
}
