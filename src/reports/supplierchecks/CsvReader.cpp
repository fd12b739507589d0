/*
 * Walks a view of CSV bytes with one cursor and hands out one record per call. next skips line
 * ends, then alternates between reading a field and stepping over a delimiter until it meets a
 * line end or the text's end; that line end stays unread for the following call. The view owns
 * nothing, so the bytes must outlive the reader. The line count moves with the cursor and is set
 * back together with it after a misplaced quote.
 */
#include "reports/supplierchecks/CsvReader.h"

namespace r208::supplierchecks {

namespace {

constexpr char quote = '"';

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

} // namespace

CsvReader::CsvReader(QByteArrayView text, char delimiter)
    : text_(text)
    , delimiter_(delimiter) {}

QByteArrayView CsvReader::withoutByteOrderMark(QByteArrayView text) {
    return text.startsWith("\xEF\xBB\xBF") ? text.sliced(3) : text;
}

char CsvReader::detectDelimiter(QByteArrayView text) {
    qsizetype commas = 0;
    qsizetype semicolons = 0;
    bool quoted = false;
    for (const char c : text) {
        // A doubled quote flips the flag twice and so leaves it unchanged. In "a;b",c,d the
        // semicolon is not counted and two commas are, so the comma wins.
        if (c == quote) {
            quoted = !quoted;
        } else if (!quoted && isLineEnd(c)) {
            break;
        } else if (!quoted) {
            commas += c == ',' ? 1 : 0;
            semicolons += c == ';' ? 1 : 0;
        }
    }
    return semicolons > commas ? ';' : ',';
}

void CsvReader::skipEmptyLines() {
    while (!atEnd() && isLineEnd(current())) {
        // Counting only the line feed makes a CR LF pair one line.
        if (current() == '\n') {
            ++line_;
        }
        ++position_;
    }
}

CsvReader::Status CsvReader::next(std::vector<std::string>& fields, int& firstLine) {
    skipEmptyLines();
    if (atEnd()) {
        return Status::End;
    }
    firstLine = line_;
    const qsizetype start = position_;
    std::size_t count = 0;
    for (;;) {
        // Strings left from the previous record are reused; the resize after the loop drops those
        // beyond this record's fields. A delimiter at the line's end still yields a last, empty
        // field: a; gives two.
        if (count == fields.size()) {
            fields.emplace_back();
        }
        if (!readField(fields[count++])) {
            skipToNextLineAfter(start, firstLine);
            fields.clear();
            return Status::MisplacedQuote;
        }
        if (atEnd() || isLineEnd(current())) {
            break;
        }
        ++position_; // the delimiter
    }
    fields.resize(count);
    return Status::Record;
}

bool CsvReader::readField(std::string& field) {
    field.clear();
    if (!atEnd() && current() == quote) {
        return readQuotedField(field);
    }
    readPlainField(field);
    return true;
}

bool CsvReader::readQuotedField(std::string& field) {
    ++position_; // the opening quote
    for (;;) {
        const qsizetype close = text_.indexOf(quote, position_);
        if (close < 0) {
            return false;
        }
        const QByteArrayView piece = text_.sliced(position_, close - position_);
        field.append(piece.data(), static_cast<std::size_t>(piece.size()));
        line_ += static_cast<int>(piece.count('\n'));
        position_ = close + 1;
        // For "a""b" the first pass appends a and one quote, the second appends b and ends the
        // field.
        if (!atEnd() && current() == quote) {
            field.push_back(quote);
            ++position_;
            continue;
        }
        // A closing quote stands before a delimiter or a line's end; anywhere else the quotes
        // are out of place, most likely a stray one that paired with a later field's quote.
        return atEnd() || current() == delimiter_ || isLineEnd(current());
    }
}

void CsvReader::readPlainField(std::string& field) {
    const qsizetype start = position_;
    while (!atEnd() && current() != delimiter_ && !isLineEnd(current())) {
        ++position_;
    }
    field.append(text_.data() + start, static_cast<std::size_t>(position_ - start));
}

void CsvReader::skipToNextLineAfter(qsizetype start, int startLine) {
    // The lines the open field ran over are read again as lines of their own.
    const qsizetype end = text_.indexOf('\n', start);
    position_ = end < 0 ? text_.size() : end + 1;
    line_ = startLine + 1;
}

} // namespace r208::supplierchecks
