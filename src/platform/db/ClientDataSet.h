#pragma once

#include "platform/db/Field.h"
#include "platform/db/ResultSet.h"

#include <QObject>
#include <deque>

namespace r208::db {

class Query;

// Provider and client data set in one: open() runs its statement object with the
// parameter values that stand at that moment and keeps every row in memory, in the
// statement's order, with a current row. Edits stay in memory; nothing goes back to the
// database. Controls bound to it follow its signals (the data source).
class ClientDataSet : public QObject {
    Q_OBJECT
public:
    explicit ClientDataSet(Query* query = nullptr, QObject* parent = nullptr);
    ~ClientDataSet() override;

    void setQuery(Query* query) { query_ = query; }
    Query* query() const noexcept { return query_; }

    void open();
    void close();
    bool active() const noexcept { return active_; }
    // Opens over rows fetched elsewhere (used by tests and tools).
    void openWith(ResultSet rows);

    // Navigation. recNo counts from 1; 0 when there are no rows.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const noexcept { return eof_; }
    bool bof() const noexcept { return bof_; }
    bool isEmpty() const noexcept { return recordCount() == 0; }
    int recordCount() const noexcept;
    int recNo() const noexcept { return isEmpty() ? 0 : current_ + 1; }
    void setRecNo(int recNo);
    // Moves to the first row whose field equals value (numbers compared as numbers,
    // texts exactly); false, and no move, when none does.
    bool locate(const QString& fieldName, const Value& value);

    // Fields.
    int fieldCount() const noexcept { return static_cast<int>(fields_.size()); }
    Field& field(int index);
    Field& fieldByName(const QString& name);
    Field* findField(const QString& name);
    const ResultSet& rows() const noexcept { return rows_; }
    const Value& valueAt(int row, int column) const { return rows_.value(row, column); }

    // In-memory edits of the current row.
    void edit();
    void post();
    void cancel();
    bool editing() const noexcept { return editing_; }
    // Writes one cell directly (an edit and post of that row in one step).
    void setValueAt(int row, int column, const Value& value);

    // Used by Field.
    const Value& currentValue(int column) const;
    void setEditValue(int column, const Value& value);

Q_SIGNALS:
    void opened();
    void closed();
    void currentRowChanged(int row);
    void rowChanged(int row);

private:
    void requireActive(const char* operation) const;
    void moveTo(int row);
    void buildFields();

    Query* query_ = nullptr;
    ResultSet rows_;
    std::deque<Field> fields_;
    std::vector<Value> editBuffer_;
    int current_ = 0;
    bool active_ = false;
    bool eof_ = true;
    bool bof_ = true;
    bool editing_ = false;
};

} // namespace r208::db
