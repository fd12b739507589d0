#include "platform/db/ClientDataSet.h"

#include "platform/core/DatabaseError.h"
#include "platform/db/Query.h"

#include <cmath>

namespace r208::db {

namespace {

const Value& nullValue() {
    static const Value null;
    return null;
}

bool isNumber(const Value& v) {
    return v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Float;
}

bool sameValue(const Value& cell, const Value& wanted) {
    if (cell.isNull() || wanted.isNull()) {
        return cell.isNull() && wanted.isNull();
    }
    if (isNumber(cell) && isNumber(wanted)) {
        return cell.asFloat() == wanted.asFloat();
    }
    if (cell.kind() == Value::Kind::DateTime || wanted.kind() == Value::Kind::DateTime) {
        return std::fabs(cell.asDateTime() - wanted.asDateTime()) < 1e-9;
    }
    return cell.asText() == wanted.asText();
}

} // namespace

ClientDataSet::ClientDataSet(Query* query, QObject* parent)
    : QObject(parent)
    , query_(query) {}

ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::open() {
    if (active_) {
        return;
    }
    if (!query_) {
        throw DatabaseError(QStringLiteral("O conjunto de dados não tem comando"));
    }
    openWith(query_->open());
}

void ClientDataSet::openWith(ResultSet rows) {
    if (active_) {
        close();
    }
    rows_ = std::move(rows);
    buildFields();
    active_ = true;
    editing_ = false;
    current_ = 0;
    bof_ = true;
    eof_ = isEmpty();
    Q_EMIT opened();
    Q_EMIT currentRowChanged(current_);
}

void ClientDataSet::close() {
    if (!active_) {
        return;
    }
    active_ = false;
    editing_ = false;
    rows_ = ResultSet();
    fields_.clear();
    current_ = 0;
    bof_ = eof_ = true;
    Q_EMIT closed();
}

void ClientDataSet::buildFields() {
    fields_.clear();
    for (int i = 0; i < rows_.columnCount(); ++i) {
        fields_.emplace_back(this, i, rows_.columns()[static_cast<size_t>(i)]);
    }
}

void ClientDataSet::requireActive(const char* operation) const {
    if (!active_) {
        throw DatabaseError(QStringLiteral("Não é possível executar %1 num conjunto de dados fechado")
                                .arg(QLatin1String(operation)));
    }
}

int ClientDataSet::recordCount() const noexcept {
    return rows_.rowCount();
}

void ClientDataSet::moveTo(int row) {
    if (editing_) {
        post();
    }
    const int previous = current_;
    current_ = row;
    if (previous != current_) {
        Q_EMIT currentRowChanged(current_);
    }
}

void ClientDataSet::first() {
    requireActive("first");
    moveTo(0);
    bof_ = true;
    eof_ = isEmpty();
}

void ClientDataSet::last() {
    requireActive("last");
    moveTo(isEmpty() ? 0 : recordCount() - 1);
    eof_ = true;
    bof_ = isEmpty();
}

void ClientDataSet::next() {
    requireActive("next");
    if (current_ + 1 < recordCount()) {
        moveTo(current_ + 1);
        bof_ = false;
        eof_ = false;
    } else {
        eof_ = true;
    }
}

void ClientDataSet::prior() {
    requireActive("prior");
    if (current_ > 0) {
        moveTo(current_ - 1);
        eof_ = false;
        bof_ = false;
    } else {
        bof_ = true;
    }
}

void ClientDataSet::setRecNo(int recNo) {
    requireActive("setRecNo");
    if (isEmpty()) {
        return;
    }
    moveTo(std::clamp(recNo, 1, recordCount()) - 1);
    bof_ = eof_ = false;
}

bool ClientDataSet::locate(const QString& fieldName, const Value& value) {
    requireActive("locate");
    const int column = fieldByName(fieldName).index();
    for (int row = 0; row < recordCount(); ++row) {
        if (sameValue(rows_.value(row, column), value)) {
            moveTo(row);
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

Field* ClientDataSet::findField(const QString& name) {
    for (Field& f : fields_) {
        if (f.fieldName().compare(name, Qt::CaseInsensitive) == 0) {
            return &f;
        }
    }
    return nullptr;
}

Field& ClientDataSet::fieldByName(const QString& name) {
    if (Field* f = findField(name)) {
        return *f;
    }
    throw DatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(name));
}

Field& ClientDataSet::field(int index) {
    if (index < 0 || index >= fieldCount()) {
        throw DatabaseError(QStringLiteral("Índice de campo %1 fora do intervalo").arg(index));
    }
    return fields_[static_cast<size_t>(index)];
}

const Value& ClientDataSet::currentValue(int column) const {
    if (editing_) {
        return editBuffer_[static_cast<size_t>(column)];
    }
    if (!active_ || isEmpty()) {
        return nullValue();
    }
    return rows_.value(current_, column);
}

void ClientDataSet::edit() {
    requireActive("edit");
    if (isEmpty()) {
        throw DatabaseError(QStringLiteral("Não é possível editar um conjunto de dados vazio"));
    }
    if (editing_) {
        return;
    }
    editBuffer_.clear();
    for (int c = 0; c < rows_.columnCount(); ++c) {
        editBuffer_.push_back(rows_.value(current_, c));
    }
    editing_ = true;
}

void ClientDataSet::setEditValue(int column, const Value& value) {
    if (!editing_) {
        throw DatabaseError(QStringLiteral("O conjunto de dados não está em edição nem em inclusão"));
    }
    editBuffer_[static_cast<size_t>(column)] = value;
}

void ClientDataSet::post() {
    if (!editing_) {
        return;
    }
    for (int c = 0; c < rows_.columnCount(); ++c) {
        rows_.value(current_, c) = std::move(editBuffer_[static_cast<size_t>(c)]);
    }
    editing_ = false;
    Q_EMIT rowChanged(current_);
}

void ClientDataSet::cancel() {
    editing_ = false;
}

void ClientDataSet::setValueAt(int row, int column, const Value& value) {
    requireActive("setValueAt");
    rows_.value(row, column) = value;
    Q_EMIT rowChanged(row);
}

} // namespace r208::db
