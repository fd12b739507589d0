#pragma once

#include "platform/db/Engine.h"

namespace r208::db {

// Opens a folder of SQLite files and runs Oracle-dialect statements on them.
// (Being written: until then opening reports that it is not available.)
class EmbeddedEngine : public Engine {
public:
    EmbeddedEngine();
    ~EmbeddedEngine() override;
    void open(const ParameterList& parameters) override;
    void close() override;
    ResultSet select(const QString& statement, const BoundValues& parameters) override;
    void execute(const QString& statement, const BoundValues& parameters) override;
};

} // namespace r208::db
