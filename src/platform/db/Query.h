#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Parameter.h"
#include "platform/db/ResultSet.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace r208::db {

// A statement object: statement text as a list of lines (joined with line breaks when
// sent), named parameters found in the text and looked up without regard to letter case.
// Parameter values survive a change of text for the names that remain.
class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(Connection* connection = nullptr, QObject* parent = nullptr);

    // The statement follows its connection's lifetime: once the connection is destroyed (the
    // session data module freed by LibExit while a screen stays open) every run raises the
    // one message that the module's connection is closed, instead of reaching freed memory.
    void setConnection(Connection* connection);
    Connection* connection() const noexcept { return connection_.data(); }
    // True when the statement had a connection that no longer exists.
    bool connectionGone() const noexcept { return everBound_ && connection_.isNull(); }

    // Statement lines.
    const QStringList& lines() const noexcept { return lines_; }
    void setLines(const QStringList& lines);
    void addLine(const QString& line);
    void insertLine(int index, const QString& line);
    void deleteLine(int index);
    void setLine(int index, const QString& line);
    void clearLines();
    int lineCount() const noexcept { return static_cast<int>(lines_.size()); }
    // Index of the last line that contains text (case-sensitive), -1 when none does.
    int lastLineContaining(const QString& text) const;
    QString text() const;

    // Parameters.
    std::vector<Parameter>& params();
    Parameter& paramByName(const QString& name);
    Parameter* findParam(const QString& name);
    BoundValues boundValues();

    // Runs the statement and returns all its rows.
    ResultSet open();
    // Runs a statement that yields no rows.
    void execute();

private:
    void textChanged() { paramsStale_ = true; }
    void refreshParams();
    Connection& requireConnection() const;

    QPointer<Connection> connection_;
    bool everBound_ = false;
    QStringList lines_;
    std::vector<Parameter> params_;
    bool paramsStale_ = false;
};

} // namespace r208::db
