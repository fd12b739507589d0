#pragma once

#include <QStringView>

#include <string>
#include <string_view>

namespace r208::supplierchecks {

// The forms in which a restriction list's texts and a report row's texts are compared.
class MatchText {
public:
    // A CPF or CNPJ without its punctuation, in capitals; '*' stands where a list masks a digit.
    static std::string document(QStringView text);
    // A CAR in capitals without its dots and blanks.
    static std::string car(QStringView text);
    // A person's name without accents, in one letter case, with single blanks between words.
    static std::string name(QStringView text);

    // The same forms of UTF-8 texts, as a list file holds them; ASCII ones take a short way.
    static std::string document(std::string_view utf8);
    static std::string car(std::string_view utf8);
    static std::string name(std::string_view utf8);
};

} // namespace r208::supplierchecks
