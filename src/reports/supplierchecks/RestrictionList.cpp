/*
 * Loads a restriction list from a CSV file into entries keyed by document, CAR or both. The whole
 * file is read first, then a reader maps the header's columns to their meaning and turns the later
 * records into entries. Sources and reasons are stored once in a shared text table, and entries
 * hold their indexes. An unreadable file or an unusable header throws, while a bad row only adds a
 * problem with its line number and reading goes on.
 */
#include "reports/supplierchecks/RestrictionList.h"

#include "reports/supplierchecks/CsvReader.h"
#include "reports/supplierchecks/MatchText.h"

#include "erp/DocumentNumber.h"
#include "platform/core/Error.h"
#include "platform/core/IoError.h"
#include "platform/core/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <unordered_map>

namespace r208::supplierchecks {

namespace {

// What a header's column means to the reader. Other marks a column whose fields are ignored, and
// it is also passed when the file's name is interned.
enum class Column { Document, Car, Name, Source, Reason, Date, Other };

// A header's name without accents, letter case and blanks.
QString headerKey(const std::string& name) {
    const QString decomposed = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
                                   .normalized(QString::NormalizationForm_KD);
    QString key;
    for (const QChar c : decomposed) {
        // Decomposition has parted the accents from their letters, so they can be dropped as
        // marks. U+FEFF is named because QChar does not count it as a blank. " CPF / CNPJ "
        // becomes "cpf/cnpj".
        if (!c.isMark() && !c.isSpace() && c != QChar(0xFEFF)) {
            key += c.toCaseFolded();
        }
    }
    return key;
}

Column columnOf(const std::string& name) {
    const QString key = headerKey(name);
    if (key == u"cpf/cnpj" || key == u"cpf" || key == u"cnpj" || key == u"documento" || key == u"cpf_cnpj") {
        return Column::Document;
    }
    static const std::pair<const char16_t*, Column> others[] = {
        {u"car", Column::Car},       {u"nome", Column::Name}, {u"fonte", Column::Source},
        {u"motivo", Column::Reason}, {u"data", Column::Date},
    };
    for (const auto& [text, column] : others) {
        if (key == QStringView(text)) {
            return column;
        }
    }
    return Column::Other;
}

QString text(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The field without the blanks around it.
std::string_view trimmed(const std::string& field) {
    std::string_view view(field);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!view.empty() && blank(view.front())) {
        view.remove_prefix(1);
    }
    while (!view.empty() && blank(view.back())) {
        view.remove_suffix(1);
    }
    return view;
}

// A number of one to maxDigits digits at the start of text, which it leaves after them.
std::optional<int> leadingNumber(std::string_view& text, std::size_t minDigits, std::size_t maxDigits) {
    std::size_t count = 0;
    int value = 0;
    // Stopping at maxDigits leaves further digits in text, where the caller's next separator check
    // or its final test for an empty rest refuses them. The callers ask for at most four digits,
    // so value cannot overflow.
    while (count < text.size() && count < maxDigits && text[count] >= '0' && text[count] <= '9') {
        value = value * 10 + (text[count] - '0');
        ++count;
    }
    if (count < minDigits) {
        return std::nullopt;
    }
    text.remove_prefix(count);
    return value;
}

bool takeSeparator(std::string_view& text, char separator) {
    if (text.empty() || text.front() != separator) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

// dd/mm/yyyy (day and month with one or two digits) or yyyy-mm-dd.
std::optional<QDate> dateOf(std::string_view text) {
    std::string_view rest = text;
    const auto first = leadingNumber(rest, 1, 4);
    if (!first) {
        return std::nullopt;
    }
    std::optional<int> day, month, year;
    // The separator decides whether the first number is a day or a year: 5/3/2024 gives day 5,
    // month 3, year 2024.
    if (takeSeparator(rest, '/')) {
        day = first;
        month = leadingNumber(rest, 1, 2);
        year = takeSeparator(rest, '/') ? leadingNumber(rest, 4, 4) : std::nullopt;
    } else if (text.size() - rest.size() == 4 && takeSeparator(rest, '-')) {
        // Exactly four characters must have gone before the dash, so 2024-03-05 is read and
        // 24-03-05 is not.
        year = first;
        month = leadingNumber(rest, 2, 2);
        day = takeSeparator(rest, '-') ? leadingNumber(rest, 2, 2) : std::nullopt;
    }
    if (!day || !month || !year || !rest.empty()) {
        return std::nullopt;
    }
    // QDate::isValid refuses days the calendar lacks: 31/02/2024 passes the digit checks and fails
    // here.
    const QDate date(*year, *month, *day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// A full CPF or CNPJ, or one of that length with '*' where digits are hidden.
bool isDocumentKey(const std::string& key) {
    if (key.size() != static_cast<std::size_t>(erp::DocumentNumber::cpfLength) &&
        key.size() != static_cast<std::size_t>(erp::DocumentNumber::cnpjLength)) {
        return false;
    }
    // The key comes from MatchText::document, which writes '?' for characters outside ASCII; this
    // loop refuses that character, so such a document is not taken.
    for (const char c : key) {
        if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && c != '*') {
            return false;
        }
    }
    return true;
}

} // namespace

// Fills one list from the bytes of its file. It works on the list by reference and keeps for
// itself what is needed only while reading: the column order and the lookup of texts already
// stored.
class RestrictionList::Reader {
public:
    Reader(RestrictionList& list, const QString& fileName)
        : list_(list) {
        // Rows without a source of their own get the file's name, folder left out, as their
        // source.
        fileSource_ = intern(QFileInfo(fileName).fileName());
    }

    void read(QByteArrayView bytes) {
        const QByteArrayView text = CsvReader::withoutByteOrderMark(bytes);
        CsvReader reader(text, CsvReader::detectDelimiter(text));
        std::vector<std::string> fields;
        int line = 0;
        CsvReader::Status status = reader.next(fields, line);
        // Broken lines ahead of the header are reported and passed over; the first readable record
        // is taken as the header.
        while (status == CsvReader::Status::MisplacedQuote) {
            problem(line, QStringLiteral("aspas sem fechamento ou fora do lugar"));
            status = reader.next(fields, line);
        }
        if (status == CsvReader::Status::End) {
            throw Error(QStringLiteral("A lista \"%1\" está vazia: falta o cabeçalho.").arg(list_.fileName_));
        }
        readHeader(fields);
        while ((status = reader.next(fields, line)) != CsvReader::Status::End) {
            if (status == CsvReader::Status::MisplacedQuote) {
                problem(line, QStringLiteral("aspas sem fechamento ou fora do lugar"));
                continue;
            }
            readRow(fields, line);
        }
    }

private:
    void readHeader(const std::vector<std::string>& names) {
        columns_.clear();
        bool usable = false;
        for (const std::string& name : names) {
            const Column column = columnOf(name);
            // Unknown columns are stored too, since a field finds its meaning by its position in
            // columns_.
            columns_.push_back(column);
            usable = usable || column == Column::Document || column == Column::Car;
        }
        if (!usable) {
            throw Error(QStringLiteral("A lista \"%1\" não tem coluna CPF/CNPJ nem CAR no cabeçalho.")
                            .arg(list_.fileName_));
        }
    }

    // Turns one record into an entry. The name, document and date views point into fields and are
    // used up before the next record overwrites it.
    void readRow(const std::vector<std::string>& fields, int line) {
        Entry entry;
        entry.line = line;
        entry.source = fileSource_;
        std::string_view name;
        std::string_view document;
        std::string_view date;
        for (std::size_t i = 0; i < fields.size() && i < columns_.size(); ++i) {
            const std::string_view field = trimmed(fields[i]);
            if (field.empty()) {
                continue;
            }
            switch (columns_[i]) {
            case Column::Document:
                // With separate CPF and CNPJ columns the first one filled in counts; for the other
                // columns the last filled one does.
                document = document.empty() ? field : document;
                break;
            case Column::Car:
                entry.car = MatchText::car(field);
                break;
            case Column::Name:
                name = field;
                break;
            case Column::Source:
                entry.source = intern(Column::Source, field);
                break;
            case Column::Reason:
                entry.reason = intern(Column::Reason, field);
                break;
            case Column::Date:
                date = field;
                break;
            case Column::Other:
                break;
            }
        }
        // The document waits until all columns are seen, because its check needs the CAR and the
        // name, which may stand to its right.
        if (!document.empty() && !readDocument(entry, document, name, line)) {
            return;
        }
        if (entry.document.empty() && entry.car.empty()) {
            problem(line, QStringLiteral("sem CPF/CNPJ nem CAR"));
            return;
        }
        if (!date.empty()) {
            if (const auto since = dateOf(date)) {
                entry.sinceDay = static_cast<std::int32_t>(since->toJulianDay());
            } else {
                problem(line, QStringLiteral("data \"%1\" inválida; a linha vale sem data").arg(text(date)));
            }
        }
        list_.entries_.push_back(std::move(entry));
    }

    // Takes the row's document into entry; false when the row is of no use without it.
    bool readDocument(Entry& entry, std::string_view document, std::string_view name, int line) {
        entry.document = MatchText::document(document);
        if (!isDocumentKey(entry.document)) {
            problem(line, QStringLiteral("documento \"%1\" não é um CPF nem um CNPJ").arg(text(document)));
            // The row can still be matched by its CAR, so it is dropped only when that is empty
            // too.
            entry.document.clear();
            return !entry.car.empty();
        }
        if (!entry.isMasked()) {
            return true;
        }
        if (name.empty()) {
            problem(line, QStringLiteral("documento mascarado \"%1\" sem nome: não identifica ninguém")
                              .arg(text(document)));
            entry.document.clear();
            return !entry.car.empty();
        }
        entry.name = MatchText::name(name);
        return true;
    }

    void problem(int line, const QString& text) { list_.problems_.push_back({line, text}); }

    std::uint32_t intern(const QString& value) {
        const QByteArray bytes = value.toUtf8();
        return intern(Column::Other,
                      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }

    // Lists repeat their sources and reasons row after row: the last one of each column is
    // tried first, then every text met so far.
    std::uint32_t intern(Column column, std::string_view value) {
        // The file's name, passed with Column::Other, shares the reason's slot; the next different
        // reason simply replaces it.
        LastText& last = column == Column::Source ? lastSource_ : lastReason_;
        // Id 0 marks a slot not filled yet; ids handed out start at 1 because index 0 of the text
        // table is taken.
        if (last.id != 0 && last.bytes == value) {
            return last.id;
        }
        auto known = interned_.find(value);
        if (known == interned_.end()) {
            known =
                interned_.emplace(std::string(value), static_cast<std::uint32_t>(list_.texts_.size())).first;
            list_.texts_.push_back(text(value));
        }
        last.bytes.assign(value);
        last.id = known->second;
        return known->second;
    }

    // Together with std::equal_to<> this lets find take a string_view, so a text already known is
    // looked up without building a std::string.
    struct TransparentHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view value) const { return std::hash<std::string_view>()(value); }
    };

    struct LastText {
        std::string bytes;
        std::uint32_t id = 0;
    };

    RestrictionList& list_;
    std::unordered_map<std::string, std::uint32_t, TransparentHash, std::equal_to<>> interned_;
    LastText lastSource_;
    LastText lastReason_;
    std::vector<Column> columns_;
    std::uint32_t fileSource_ = 0;
};

RestrictionList RestrictionList::read(const QString& fileName) {
    RestrictionList list;
    list.fileName_ = fileName;
    list.texts_.emplace_back(); // index 0: no reason given
    QFile file(fileName);
    // errno is cleared first so that a value left by an earlier call is not reported as the cause,
    // and it is copied before building the message can change it.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int cause = errno;
        throw IoError(QStringLiteral("Não foi possível ler a lista \"%1\": %2")
                          .arg(fileName, SystemErrorText::ofFile(file, cause)));
    }
    errno = 0;
    const QByteArray bytes = file.readAll();
    // readAll has no error result of its own: it returns what it got, so a failure midway shows
    // only here.
    if (file.error() != QFileDevice::NoError) {
        const int cause = errno;
        throw IoError(QStringLiteral("Não foi possível ler a lista \"%1\": %2")
                          .arg(fileName, SystemErrorText::ofFile(file, cause)));
    }
    Reader(list, fileName).read(bytes);
    return list;
}

} // namespace r208::supplierchecks
