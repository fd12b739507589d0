#pragma once

#include <QString>

namespace r208::db::oracle {

// One significant piece of an Oracle statement. Whitespace and comments are not tokens.
struct Token {
    enum class Kind {
        Word,             // unquoted identifier or keyword, text as written
        QuotedIdentifier, // text without the quotes, "" undoubled
        String,           // text without the quotes, '' undoubled
        Number,
        Bind,   // text is the name without the colon
        Symbol, // operators and punctuation: ( ) , . ; + - * / || = <> != < > <= >= := [ ]
        End,
    };
    Kind kind = Kind::End;
    QString text;
    QString upper;    // Word: the text in capitals, as Oracle folds it
    int position = 0; // offset in the statement, for error texts

    bool isWord(const char* upperWord) const {
        return kind == Kind::Word && upper == QLatin1String(upperWord);
    }
    bool isSymbol(const char* symbol) const { return kind == Kind::Symbol && text == QLatin1String(symbol); }
};

} // namespace r208::db::oracle
