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

enum class Column { Document, Car, Name, Source, Reason, Date, Other };

// A header's name without accents, letter case and blanks.
QString headerKey(const std::string& name) {
    const QString decomposed = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
                                   .normalized(QString::NormalizationForm_KD);
    QString key;
    for (const QChar c : decomposed) {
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

QString text(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).trimmed();
}

bool isBlank(const std::string& bytes) {
    for (const char c : bytes) {
        if (c != ' ' && c != '\t') {
            return false;
        }
    }
    return true;
}

// dd/mm/yyyy (day and month with one or two digits) or yyyy-mm-dd.
std::optional<QDate> dateOf(const QString& value) {
    for (const QString& format : {QStringLiteral("d/M/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QDate::fromString(value, format);
        if (date.isValid()) {
            return date;
        }
    }
    return std::nullopt;
}

// A full CPF or CNPJ, or one of that length with '*' where digits are hidden.
bool isDocumentKey(const std::string& key) {
    if (key.size() != static_cast<std::size_t>(erp::DocumentNumber::cpfLength) &&
        key.size() != static_cast<std::size_t>(erp::DocumentNumber::cnpjLength)) {
        return false;
    }
    for (const char c : key) {
        if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && c != '*') {
            return false;
        }
    }
    return true;
}

} // namespace

class RestrictionList::Reader {
public:
    Reader(RestrictionList& list, const QString& fileName)
        : list_(list)
        , fileSource_(intern(QFileInfo(fileName).fileName())) {}

    void read(QByteArrayView bytes) {
        const QByteArrayView text = CsvReader::withoutByteOrderMark(bytes);
        CsvReader reader(text, CsvReader::detectDelimiter(text));
        std::vector<std::string> fields;
        int line = 0;
        CsvReader::Status status = reader.next(fields, line);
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
            columns_.push_back(column);
            usable = usable || column == Column::Document || column == Column::Car;
        }
        if (!usable) {
            throw Error(QStringLiteral("A lista \"%1\" não tem coluna CPF/CNPJ nem CAR no cabeçalho.")
                            .arg(list_.fileName_));
        }
    }

    void readRow(const std::vector<std::string>& fields, int line) {
        Entry entry;
        entry.line = line;
        entry.source = fileSource_;
        QString name;
        QString documentText;
        QString dateText;
        for (std::size_t i = 0; i < fields.size() && i < columns_.size(); ++i) {
            const std::string& field = fields[i];
            if (isBlank(field)) {
                continue;
            }
            switch (columns_[i]) {
            case Column::Document:
                if (documentText.isEmpty()) {
                    documentText = text(field);
                }
                break;
            case Column::Car:
                entry.car = MatchText::car(text(field));
                break;
            case Column::Name:
                name = text(field);
                break;
            case Column::Source:
                entry.source = intern(text(field));
                break;
            case Column::Reason:
                entry.reason = intern(text(field));
                break;
            case Column::Date:
                dateText = text(field);
                break;
            case Column::Other:
                break;
            }
        }
        if (!documentText.isEmpty()) {
            entry.document = MatchText::document(documentText);
            if (!isDocumentKey(entry.document)) {
                problem(line, QStringLiteral("documento \"%1\" não é um CPF nem um CNPJ").arg(documentText));
                entry.document.clear();
                if (entry.car.empty()) {
                    return;
                }
            } else if (entry.isMasked()) {
                if (name.isEmpty()) {
                    problem(line,
                            QStringLiteral("documento mascarado \"%1\" sem nome: não identifica ninguém")
                                .arg(documentText));
                    entry.document.clear();
                    if (entry.car.empty()) {
                        return;
                    }
                } else {
                    entry.name = MatchText::name(name);
                }
            }
        }
        if (entry.document.empty() && entry.car.empty()) {
            problem(line, QStringLiteral("sem CPF/CNPJ nem CAR"));
            return;
        }
        if (!dateText.isEmpty()) {
            if (const auto date = dateOf(dateText)) {
                entry.sinceDay = static_cast<std::int32_t>(date->toJulianDay());
            } else {
                problem(line, QStringLiteral("data \"%1\" inválida; a linha vale sem data").arg(dateText));
            }
        }
        list_.entries_.push_back(std::move(entry));
    }

    void problem(int line, const QString& text) { list_.problems_.push_back({line, text}); }

    std::uint32_t intern(const QString& value) {
        const auto [position, added] =
            interned_.try_emplace(value, static_cast<std::uint32_t>(list_.texts_.size()));
        if (added) {
            list_.texts_.push_back(value);
        }
        return position->second;
    }

    struct QStringHash {
        std::size_t operator()(const QString& value) const { return qHash(value); }
    };

    RestrictionList& list_;
    std::unordered_map<QString, std::uint32_t, QStringHash> interned_;
    std::vector<Column> columns_;
    std::uint32_t fileSource_ = 0;
};

RestrictionList RestrictionList::read(const QString& fileName) {
    RestrictionList list;
    list.fileName_ = fileName;
    list.texts_.emplace_back(); // index 0: no reason given
    QFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int cause = errno;
        throw IoError(QStringLiteral("Não foi possível ler a lista \"%1\": %2")
                          .arg(fileName, SystemErrorText::ofFile(file, cause)));
    }
    errno = 0;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        const int cause = errno;
        throw IoError(QStringLiteral("Não foi possível ler a lista \"%1\": %2")
                          .arg(fileName, SystemErrorText::ofFile(file, cause)));
    }
    Reader(list, fileName).read(bytes);
    return list;
}

} // namespace r208::supplierchecks
