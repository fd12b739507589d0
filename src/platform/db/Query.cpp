#include "platform/db/Query.h"

#include "platform/core/DatabaseError.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlParameterScanner.h"

namespace r208::db {

Query::Query(Connection* connection, QObject* parent)
    : QObject(parent) {
    setConnection(connection);
}

void Query::setConnection(Connection* connection) {
    connection_ = connection;
    everBound_ = everBound_ || connection != nullptr;
}

void Query::setLines(const QStringList& lines) {
    lines_ = lines;
    textChanged();
}

void Query::addLine(const QString& line) {
    lines_.append(line);
    textChanged();
}

void Query::insertLine(int index, const QString& line) {
    lines_.insert(index, line);
    textChanged();
}

void Query::deleteLine(int index) {
    lines_.removeAt(index);
    textChanged();
}

void Query::setLine(int index, const QString& line) {
    lines_[index] = line;
    textChanged();
}

void Query::clearLines() {
    lines_.clear();
    textChanged();
}

int Query::lastLineContaining(const QString& text) const {
    for (qsizetype i = lines_.size() - 1; i >= 0; --i) {
        if (lines_[i].contains(text)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QString Query::text() const {
    return lines_.join(QLatin1Char('\n'));
}

void Query::refreshParams() {
    if (!paramsStale_) {
        return;
    }
    paramsStale_ = false;
    std::vector<Parameter> fresh;
    for (const QString& name : SqlParameterScanner::names(text())) {
        Parameter* previous = nullptr;
        for (Parameter& old : params_) {
            if (old.name().compare(name, Qt::CaseInsensitive) == 0) {
                previous = &old;
                break;
            }
        }
        fresh.push_back(previous ? *previous : Parameter(name));
    }
    params_ = std::move(fresh);
}

std::vector<Parameter>& Query::params() {
    refreshParams();
    return params_;
}

Parameter* Query::findParam(const QString& name) {
    for (Parameter& p : params()) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0) {
            return &p;
        }
    }
    return nullptr;
}

Parameter& Query::paramByName(const QString& name) {
    if (Parameter* p = findParam(name)) {
        return *p;
    }
    throw DatabaseError(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

BoundValues Query::boundValues() {
    BoundValues values;
    for (const Parameter& p : params()) {
        values.push_back(p.bound());
    }
    return values;
}

Connection& Query::requireConnection() const {
    if (connectionGone()) {
        throw DatabaseError(Connection::closedForGoodMessage());
    }
    if (!connection_) {
        throw DatabaseError(QStringLiteral("O comando não tem conexão com o banco de dados"));
    }
    return *connection_;
}

ResultSet Query::open() {
    return requireConnection().select(text(), boundValues());
}

void Query::execute() {
    requireConnection().execute(text(), boundValues());
}

} // namespace r208::db
