#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace r208::supplierchecks {

// A restriction list the plant keeps: a CSV file (UTF-8 with or without a byte-order mark, ','
// or ';' between fields) whose header names its columns in any order and letter case, accents
// ignored: "CPF/CNPJ" (or "CPF", "CNPJ", "Documento"), "CAR", "Nome", "Fonte" (the list's name;
// the file's name when absent), "Motivo", "Data" (dd/mm/yyyy or yyyy-mm-dd). A row needs a
// document or a CAR; a CPF may be masked, with '*' in place of hidden digits, and then needs the
// name too, since a few digits alone name no one. Rows that cannot be read are kept as problems
// with their line numbers; the others are used.
class RestrictionList {
public:
    struct Entry {
        std::string document; // MatchText::document form; '*' where masked; empty when none
        std::string car;      // MatchText::car form; empty when none
        std::string name;     // MatchText::name form, kept for masked documents only
        std::uint32_t source = 0;
        std::uint32_t reason = 0;
        std::int32_t sinceDay = 0; // Julian day of Data, 0 when none
        std::int32_t line = 0;

        bool isMasked() const { return document.find('*') != std::string::npos; }
        QDate since() const { return sinceDay == 0 ? QDate() : QDate::fromJulianDay(sinceDay); }
    };

    struct Problem {
        int line = 0;
        QString text; // in Portuguese
    };

    // Raises IoError when the file cannot be read, Error when it is no list (no header, or a
    // header without a document or a CAR column).
    static RestrictionList read(const QString& fileName);

    QString fileName() const { return fileName_; }
    const std::vector<Entry>& entries() const { return entries_; }
    const std::vector<Problem>& problems() const { return problems_; }
    // The interned texts of an entry.
    const QString& source(const Entry& entry) const { return texts_[entry.source]; }
    const QString& reason(const Entry& entry) const { return texts_[entry.reason]; }

private:
    class Reader;

    QString fileName_;
    std::vector<Entry> entries_;
    std::vector<Problem> problems_;
    std::vector<QString> texts_;
};

} // namespace r208::supplierchecks
