#pragma once

#include <QString>

namespace r208::db {

// Takes a password out of a message where the message echoes it: a password attribute of a
// connection string (PWD=..., PASSWORD=...), a statement's IDENTIFIED BY ..., and the password
// standing as a token of its own (in "user/password@db", quoted, between blanks). Never inside
// a code or a word: with the password "1", "ORA-01017" stays as it is.
class PasswordMask {
public:
    static const QString masked;

    static QString apply(const QString& message, const QString& password);
    // Only the attribute and IDENTIFIED BY forms, whatever password they hold: for texts such as
    // a data source's name that show no password.
    static QString maskAttributes(const QString& text);
};

} // namespace r208::db
