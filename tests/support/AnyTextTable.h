#pragma once

#include <QString>
#include <QTest>

// Texts a database may hand the report that have broken outputs before: scripts that no
// installed face may cover, right-to-left scripts, emoji, a combining mark, invisible and
// control characters, line and paragraph separators, surrogates left unpaired by bad data
// (only UTF-16 sources deliver those) and a very long name. Adds one row per text to the
// current _data() table, in its column "text".
inline void addAnyTextRows(bool unpairedSurrogates = true) {
    QTest::newRow("Devanagari") << QStringLiteral("हिन्दी किसान");
    QTest::newRow("Tamil") << QStringLiteral("தமிழ் விவசாயி");
    QTest::newRow("Khmer") << QStringLiteral("កសិករ ខ្មែរ");
    QTest::newRow("Chinese") << QStringLiteral("张伟农场");
    QTest::newRow("Japanese") << QStringLiteral("山田牧場 やまだ");
    QTest::newRow("Arabic") << QStringLiteral("مزرعة الأمل");
    QTest::newRow("Hebrew") << QStringLiteral("חוות השלום");
    // Emoji that a text face draws in outlines, and emoji that only a colour emoji face has
    // (pictures where one is installed, the missing-glyph box where none is).
    QTest::newRow("emoji in a text face") << QStringLiteral("Fazenda \U0001F600 Feliz");
    QTest::newRow("emoji of the colour face") << QStringLiteral("Fazenda \U0001F404\U0001F980 Boi");
    QTest::newRow("combining acute") << QStringLiteral("Jose\u0301 Rodrigues");
    QTest::newRow("zero-width") << QStringLiteral("Ana\u200BMaria\u200D\uFEFFSilva");
    QTest::newRow("controls") << QStringLiteral("Pedro\u0007Souza\u0001\u001F\u007F\u0085Lima");
    QTest::newRow("line separator") << QStringLiteral("Fazenda\u2028Santa Rita");
    QTest::newRow("paragraph separator") << QStringLiteral("Fazenda\u2029Boa Vista");
    if (unpairedSurrogates) {
        QTest::newRow("unpaired high surrogate")
            << QStringLiteral("Ana ") + QChar(0xD83D) + QStringLiteral(" Paula");
        QTest::newRow("unpaired low surrogate") << QChar(0xDC00) + QStringLiteral("Carla");
    }
    QTest::newRow("2,000 characters") << QStringLiteral("Fazenda Longa ").repeated(143).left(2000);
}
