#include "platform/db/ParameterList.h"

namespace r208::db {

qsizetype ParameterList::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QString ParameterList::value(const QString& name) const {
    const qsizetype i = indexOf(name);
    return i < 0 ? QString() : entries_[i].second;
}

bool ParameterList::contains(const QString& name) const {
    return indexOf(name) >= 0;
}

void ParameterList::setValue(const QString& name, const QString& value) {
    const qsizetype i = indexOf(name);
    if (i < 0) {
        entries_.append({name, value});
    } else {
        entries_[i].second = value;
    }
}

void ParameterList::remove(const QString& name) {
    const qsizetype i = indexOf(name);
    if (i >= 0) {
        entries_.removeAt(i);
    }
}

void ParameterList::clear() {
    entries_.clear();
}

} // namespace r208::db
