#pragma once

#include "session/ConnectionParameters.h"

#include <QList>
#include <QPair>
#include <QString>

namespace r208::db {
class Connection;
}

namespace r208::session {

// The connection text block a host hands over: 8-bit text in the system's code page,
// lines ending in CR, LF or CR LF, each NAME=value (name before the first "=", value after
// it, blanks included). Names match without regard to letter case; the first occurrence of a
// name counts; other lines are ignored; a missing text counts as empty.
class ConnectionTextBlock {
public:
    static ConnectionTextBlock parse(const char* block);
    static ConnectionTextBlock parse(const QString& text);

    // The value of the first line with that name, or an empty text.
    QString value(const QString& name) const;
    bool contains(const QString& name) const;

    // SERVER NAME, USER NAME and PASSWORD as the connection's Database, User_Name and
    // Password, and DEFAULT COMPANY as its entry of that name (left out when empty).
    ConnectionParameters parameters() const;
    // Writes parameters() into the connection, as the module does before it connects.
    void applyTo(db::Connection& connection) const;

private:
    QList<QPair<QString, QString>> entries_;
};

} // namespace r208::session
