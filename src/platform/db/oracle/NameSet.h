#pragma once

#include <QString>
#include <algorithm>
#include <vector>

namespace r208::db::oracle {

// A handful of table names without repeats. Statements name few tables, so a plain vector
// is much cheaper to build and merge than a hash set for every piece of an expression.
class NameSet {
public:
    void insert(const QString& name) {
        if (!contains(name)) {
            names_.push_back(name);
        }
    }
    void unite(const NameSet& other) {
        for (const QString& name : other.names_) {
            insert(name);
        }
    }
    bool contains(const QString& name) const {
        return std::find(names_.begin(), names_.end(), name) != names_.end();
    }
    bool isEmpty() const noexcept { return names_.empty(); }
    int size() const noexcept { return static_cast<int>(names_.size()); }
    std::vector<QString>::const_iterator begin() const noexcept { return names_.begin(); }
    std::vector<QString>::const_iterator end() const noexcept { return names_.end(); }
    const QString& first() const { return names_.front(); }

private:
    std::vector<QString> names_;
};

} // namespace r208::db::oracle
