#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace r208::db {

// A connection's parameter list: ordered NAME=value entries, names matched without
// regard to letter case. Setting a name that exists replaces its value in place.
class ParameterList {
public:
    QString value(const QString& name) const;
    bool contains(const QString& name) const;
    void setValue(const QString& name, const QString& value);
    void remove(const QString& name);
    void clear();
    int size() const { return static_cast<int>(entries_.size()); }
    const QList<QPair<QString, QString>>& entries() const { return entries_; }

    bool operator==(const ParameterList& other) const = default;

private:
    qsizetype indexOf(const QString& name) const;
    QList<QPair<QString, QString>> entries_;
};

} // namespace r208::db
