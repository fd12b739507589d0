#pragma once

namespace r208::db::oracle {

// Oracle's type of an expression, as far as the translator can tell before running it.
// Unknown leaves the decision to run time (SQLite's own rules, or a function that looks at
// the value).
enum class SqlType { Unknown, Null, Number, Text, Date };

} // namespace r208::db::oracle
