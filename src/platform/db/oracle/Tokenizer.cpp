#include "platform/db/oracle/Tokenizer.h"

#include "platform/core/DatabaseError.h"

namespace r208::db::oracle {

namespace {

bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordPart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

class Scanner {
public:
    explicit Scanner(const QString& text)
        : text_(text) {}

    std::vector<Token> run() {
        while (skipBlanksAndComments()) {
            tokens_.push_back(next());
        }
        tokens_.push_back(Token{Token::Kind::End, QString(), QString(), static_cast<int>(text_.size())});
        return std::move(tokens_);
    }

private:
    QChar at(qsizetype i) const { return i < text_.size() ? text_.at(i) : QChar(); }

    // Returns false at the end of the text.
    bool skipBlanksAndComments() {
        for (;;) {
            while (pos_ < text_.size() && text_.at(pos_).isSpace()) {
                ++pos_;
            }
            if (at(pos_) == QLatin1Char('-') && at(pos_ + 1) == QLatin1Char('-')) {
                while (pos_ < text_.size() && text_.at(pos_) != QLatin1Char('\n')) {
                    ++pos_;
                }
                continue;
            }
            if (at(pos_) == QLatin1Char('/') && at(pos_ + 1) == QLatin1Char('*')) {
                const qsizetype end = text_.indexOf(QLatin1String("*/"), pos_ + 2);
                if (end < 0) {
                    throw DatabaseError(QStringLiteral("ORA-01742: comment not terminated properly"), 1742);
                }
                pos_ = end + 2;
                continue;
            }
            return pos_ < text_.size();
        }
    }

    Token make(Token::Kind kind, QString text, qsizetype start) const {
        return Token{kind, std::move(text), QString(), static_cast<int>(start)};
    }

    Token quoted(QChar quote, Token::Kind kind) {
        const qsizetype start = pos_;
        QString value;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size()) {
                if (kind == Token::Kind::String) {
                    throw DatabaseError(QStringLiteral("ORA-01756: quoted string not properly terminated"),
                                        1756);
                }
                throw DatabaseError(QStringLiteral("ORA-01740: missing double quote in identifier"), 1740);
            }
            const QChar c = text_.at(pos_++);
            if (c == quote) {
                if (at(pos_) == quote) {
                    value += quote;
                    ++pos_;
                    continue;
                }
                break;
            }
            value += c;
        }
        if (kind == Token::Kind::QuotedIdentifier && value.isEmpty()) {
            throw DatabaseError(QStringLiteral("ORA-01741: illegal zero-length identifier"), 1741);
        }
        return make(kind, value, start);
    }

    // q'[...]', q'{...}', q'<...>', q'(...)' or q'X...X': the text between, quotes and all.
    Token alternativeQuoted() {
        const qsizetype start = pos_;
        pos_ += 2;
        const QChar open = at(pos_);
        if (open.isNull() || open.isSpace() || open == QLatin1Char('\'')) {
            throw DatabaseError(QStringLiteral("ORA-01756: quoted string not properly terminated"), 1756);
        }
        const QChar close = open == QLatin1Char('[')   ? QLatin1Char(']')
                            : open == QLatin1Char('{') ? QLatin1Char('}')
                            : open == QLatin1Char('<') ? QLatin1Char('>')
                            : open == QLatin1Char('(') ? QLatin1Char(')')
                                                       : open;
        ++pos_;
        qsizetype end = pos_;
        while (end < text_.size() && !(text_.at(end) == close && at(end + 1) == QLatin1Char('\''))) {
            ++end;
        }
        if (end >= text_.size()) {
            throw DatabaseError(QStringLiteral("ORA-01756: quoted string not properly terminated"), 1756);
        }
        Token token = make(Token::Kind::String, text_.mid(pos_, end - pos_), start);
        pos_ = end + 2;
        return token;
    }

    Token number() {
        const qsizetype start = pos_;
        while (at(pos_).isDigit()) {
            ++pos_;
        }
        if (at(pos_) == QLatin1Char('.') && at(pos_ + 1) != QLatin1Char('.')) {
            ++pos_;
            while (at(pos_).isDigit()) {
                ++pos_;
            }
        }
        if ((at(pos_) == QLatin1Char('e') || at(pos_) == QLatin1Char('E')) &&
            (at(pos_ + 1).isDigit() ||
             ((at(pos_ + 1) == QLatin1Char('+') || at(pos_ + 1) == QLatin1Char('-')) &&
              at(pos_ + 2).isDigit()))) {
            pos_ += 2;
            while (at(pos_).isDigit()) {
                ++pos_;
            }
        }
        return make(Token::Kind::Number, text_.mid(start, pos_ - start), start);
    }

    Token next() {
        const qsizetype start = pos_;
        const QChar c = text_.at(pos_);
        if (c == QLatin1Char('\'')) {
            return quoted(c, Token::Kind::String);
        }
        if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && at(pos_ + 1) == QLatin1Char('\'')) {
            return alternativeQuoted();
        }
        if ((c == QLatin1Char('n') || c == QLatin1Char('N')) &&
            (at(pos_ + 1) == QLatin1Char('q') || at(pos_ + 1) == QLatin1Char('Q')) &&
            at(pos_ + 2) == QLatin1Char('\'')) {
            ++pos_;
            Token token = alternativeQuoted();
            token.position = static_cast<int>(start);
            return token;
        }
        if ((c == QLatin1Char('n') || c == QLatin1Char('N')) && at(pos_ + 1) == QLatin1Char('\'')) {
            ++pos_; // a national character literal is a text like any other here
            Token token = quoted(QLatin1Char('\''), Token::Kind::String);
            token.position = static_cast<int>(start);
            return token;
        }
        if (c == QLatin1Char('"')) {
            return quoted(c, Token::Kind::QuotedIdentifier);
        }
        if (c.isDigit() || (c == QLatin1Char('.') && at(pos_ + 1).isDigit())) {
            return number();
        }
        if (isWordStart(c)) {
            while (pos_ < text_.size() && isWordPart(text_.at(pos_))) {
                ++pos_;
            }
            Token word = make(Token::Kind::Word, text_.mid(start, pos_ - start), start);
            word.upper = word.text.toUpper();
            return word;
        }
        if (c == QLatin1Char(':') && (isWordStart(at(pos_ + 1)) || at(pos_ + 1).isDigit())) {
            ++pos_;
            while (pos_ < text_.size() && isWordPart(text_.at(pos_))) {
                ++pos_;
            }
            return make(Token::Kind::Bind, text_.mid(start + 1, pos_ - start - 1), start);
        }
        static const char* const twoCharacterSymbols[] = {"||", "<>", "!=", "^=", "<=", ">=", ":="};
        for (const char* symbol : twoCharacterSymbols) {
            if (c == QLatin1Char(symbol[0]) && at(pos_ + 1) == QLatin1Char(symbol[1])) {
                pos_ += 2;
                return make(Token::Kind::Symbol,
                            QString::fromLatin1(symbol == twoCharacterSymbols[3] ? "<>" : symbol), start);
            }
        }
        if (QStringLiteral("(),.;+-*/=<>[]").contains(c)) {
            ++pos_;
            return make(Token::Kind::Symbol, QString(c), start);
        }
        throw DatabaseError(QStringLiteral("ORA-00911: invalid character at position %1").arg(start + 1),
                            911);
    }

    const QString& text_;
    qsizetype pos_ = 0;
    std::vector<Token> tokens_;
};

} // namespace

std::vector<Token> Tokenizer::tokenize(const QString& text) {
    return Scanner(text).run();
}

} // namespace r208::db::oracle
