/*
 * Replaces passwords in message texts with a fixed mask. apply first masks the attribute forms by
 * pattern, then searches for the given password itself and masks it where continuesToken finds no
 * longer token around it.
 */
#include "platform/db/PasswordMask.h"

#include <QRegularExpression>

namespace r208::db {

namespace {

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Whether the character next to a match continues the token it is in: a letter, a digit or an
// underscore, or a dash or dot with a letter or digit beyond it ("ORA-01017", "1.5").
bool continuesToken(const QString& text, qsizetype at, int direction) {
    if (at < 0 || at >= text.size()) {
        return false;
    }
    const QChar c = text.at(at);
    if (isWordCharacter(c)) {
        return true;
    }
    if (c != u'-' && c != u'.') {
        return false;
    }
    // Looks one step further away from the match, so a full stop ending a sentence does not count
    // as part of the token.
    const qsizetype beyond = at + direction;
    return beyond >= 0 && beyond < text.size() && text.at(beyond).isLetterOrNumber();
}

} // namespace

const QString PasswordMask::masked = QStringLiteral("********");

QString PasswordMask::maskAttributes(const QString& text) {
    // A braced value is taken up to its closing brace, so a semicolon inside it is masked too.
    static const QRegularExpression attribute(
        QStringLiteral("\\b(PWD|PASSWORD)(\\s*=\\s*)(\\{[^}]*\\}|[^;\"\\r\\n]*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression identifiedBy(QStringLiteral("\\b(IDENTIFIED\\s+BY\\s+)(\"[^\"]*\"|\\S+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    result.replace(attribute, QStringLiteral("\\1\\2") + masked);
    result.replace(identifiedBy, QStringLiteral("\\1") + masked);
    return result;
}

QString PasswordMask::apply(const QString& message, const QString& password) {
    QString result = maskAttributes(message);
    // An empty search text would match at every position.
    if (password.isEmpty()) {
        return result;
    }
    qsizetype from = 0;
    while ((from = result.indexOf(password, from)) >= 0) {
        const qsizetype end = from + password.size();
        if (continuesToken(result, from - 1, -1) || continuesToken(result, end, 1)) {
            // Moves by one character only, so an overlapping occurrence is still tried.
            from = from + 1;
            continue;
        }
        result.replace(from, password.size(), masked);
        // Continues behind the mask, or a password made of asterisks would match it again.
        from += masked.size();
    }
    return result;
}

} // namespace r208::db
