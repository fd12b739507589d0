#pragma once

#include "platform/db/oracle/Token.h"

#include <vector>

namespace r208::db::oracle {

// Splits Oracle statement text into tokens. String literals, quoted identifiers and comments
// are read whole, so nothing inside them is ever taken for code. Raises DatabaseError
// (ORA-01756 / ORA-00911) for an unterminated literal or a character SQL has no use for.
class Tokenizer {
public:
    static std::vector<Token> tokenize(const QString& text);
};

} // namespace r208::db::oracle
