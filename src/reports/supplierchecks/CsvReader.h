#pragma once

#include <QByteArrayView>

#include <string>
#include <vector>

namespace r208::supplierchecks {

// Reads the records of a CSV text (RFC 4180: fields between the delimiter, quoted fields may
// hold the delimiter, line breaks and doubled quotes) straight from its bytes. A quote inside an
// unquoted field is taken as it stands. A quoted field that is never closed, or whose closing
// quote is followed by more than a delimiter or a line's end, spoils only the line where its
// record starts: the reader reports it and goes on at the next line.
class CsvReader {
public:
    enum class Status { Record, End, MisplacedQuote };

    CsvReader(QByteArrayView text, char delimiter);

    // The next record, its fields unquoted into fields (which keeps its storage from record to
    // record); firstLine is the line, from 1, where the record starts. Empty lines are skipped.
    Status next(std::vector<std::string>& fields, int& firstLine);

    // ';' when the text's first line holds more semicolons than commas outside quotes, else ','.
    static char detectDelimiter(QByteArrayView text);
    // The text without a UTF-8 byte-order mark.
    static QByteArrayView withoutByteOrderMark(QByteArrayView text);

private:
    bool atEnd() const { return position_ >= text_.size(); }
    char current() const { return text_[position_]; }
    void skipEmptyLines();
    // Reads one field into field; false when its quotes are never closed or out of place.
    bool readField(std::string& field);
    bool readQuotedField(std::string& field);
    void readPlainField(std::string& field);
    void skipToNextLineAfter(qsizetype start, int startLine);

    QByteArrayView text_;
    char delimiter_;
    qsizetype position_ = 0;
    int line_ = 1;
};

} // namespace r208::supplierchecks
