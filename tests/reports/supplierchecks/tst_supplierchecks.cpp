#include "erp/DocumentNumber.h"
#include "reports/supplierchecks/BrazilianState.h"
#include "reports/supplierchecks/CarNumber.h"
#include "reports/supplierchecks/SupplierChecks.h"
#include "reports/supplierchecks/TaxDocument.h"

#include <QTest>

using namespace r208::supplierchecks;

namespace {

const QString sound;
const QString hash = QStringLiteral("1B3C5E7A9D2F4B6C8E0A1C3E5F7B9D2A");
const QString dottedHash = QStringLiteral("1B3C.5E7A.9D2F.4B6C.8E0A.1C3E.5F7B.9D2A");
const QString formatFinding =
    QStringLiteral("CAR fora do formato UF-NNNNNNN-XXXX.XXXX.XXXX.XXXX.XXXX.XXXX.XXXX.XXXX");

// The federative units and their IBGE codes, as the IBGE publishes them.
const std::vector<std::pair<QString, int>> ibgeUnits{
    {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17},
    {"MA", 21}, {"PI", 22}, {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27},
    {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32}, {"RJ", 33}, {"SP", 35}, {"PR", 41},
    {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53},
};

QString car(const QString& state, int stateCode, const QString& digits = hash) {
    return QStringLiteral("%1-%2%3-%4").arg(state).arg(stateCode).arg(QStringLiteral("00108"), digits);
}

} // namespace

class SupplierChecksTest : public QObject {
    Q_OBJECT

private slots:
    void documents_data();
    void documents();
    void alphanumericCnpjCheckDigits();
    void carNumbers_data();
    void carNumbers();
    void everyStateWithItsOwnCode_data();
    void everyStateWithItsOwnCode();
    void records_data();
    void records();
};

void SupplierChecksTest::documents_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("finding");

    QTest::newRow("CPF formatted") << "529.982.247-25" << sound;
    QTest::newRow("CPF bare") << "52998224725" << sound;
    QTest::newRow("CPF half punctuated") << "529982247-25" << sound;
    QTest::newRow("CPF with blanks") << " 111 444 777 35 " << sound;
    QTest::newRow("CPF 390.533.447-05") << "390.533.447-05" << sound;
    QTest::newRow("CPF first check digit wrong") << "529.982.247-35"
                                                 << "CPF com dígitos verificadores inválidos";
    QTest::newRow("CPF second check digit wrong") << "529.982.247-24"
                                                  << "CPF com dígitos verificadores inválidos";
    QTest::newRow("CPF check digits swapped") << "111.444.777-53"
                                              << "CPF com dígitos verificadores inválidos";
    QTest::newRow("CPF all zeros") << "000.000.000-00"
                                   << "CPF com todos os dígitos iguais";
    QTest::newRow("CPF all ones") << "11111111111"
                                  << "CPF com todos os dígitos iguais";
    QTest::newRow("CPF all nines") << "999.999.999-99"
                                   << "CPF com todos os dígitos iguais";
    QTest::newRow("CPF with a letter") << "529.982.24X-25"
                                       << "documento com caracteres inválidos";

    QTest::newRow("CNPJ formatted") << "11.222.333/0001-81" << sound;
    QTest::newRow("CNPJ bare") << "11444777000161" << sound;
    QTest::newRow("CNPJ leading zeros") << "00.000.000/0001-91" << sound;
    QTest::newRow("CNPJ 45.997.418/0001-53") << "45.997.418/0001-53" << sound;
    QTest::newRow("CNPJ second check digit wrong") << "11.222.333/0001-80"
                                                   << "CNPJ com dígitos verificadores inválidos";
    QTest::newRow("CNPJ first check digit wrong") << "11.222.333/0001-91"
                                                  << "CNPJ com dígitos verificadores inválidos";
    QTest::newRow("CNPJ all zeros") << "00.000.000/0000-00"
                                    << "CNPJ com todos os dígitos iguais";
    QTest::newRow("CNPJ all sevens") << "77777777777777"
                                     << "CNPJ com todos os dígitos iguais";
    QTest::newRow("CNPJ alphanumeric") << "12.ABC.345/01DE-35" << sound;
    QTest::newRow("CNPJ alphanumeric bare") << "12ABC34501DE35" << sound;
    QTest::newRow("CNPJ alphanumeric wrong check digit") << "12.ABC.345/01DE-36"
                                                         << "CNPJ com dígitos verificadores inválidos";
    QTest::newRow("CNPJ letter among the check digits") << "12.ABC.345/01DE-3A"
                                                        << "documento com caracteres inválidos";
    QTest::newRow("CNPJ small letter") << "12.abc.345/01de-35"
                                       << "documento com caracteres inválidos";

    QTest::newRow("empty") << ""
                           << "sem CPF/CNPJ";
    QTest::newRow("punctuation only") << "..-/"
                                      << "sem CPF/CNPJ";
    QTest::newRow("one digit") << "5"
                               << "documento com tamanho inválido";
    QTest::newRow("10 digits") << "529.982.247-2"
                               << "documento com tamanho inválido";
    QTest::newRow("12 digits") << "529.982.247-251"
                               << "documento com tamanho inválido";
    QTest::newRow("13 digits") << "11.222.333/0001-8"
                               << "documento com tamanho inválido";
    QTest::newRow("15 digits") << "11.222.333/0001-811"
                               << "documento com tamanho inválido";
}

void SupplierChecksTest::documents() {
    QFETCH(QString, document);
    QFETCH(QString, finding);
    QCOMPARE(TaxDocument::finding(document), finding);
}

// The revenue's published example and the same number with each check digit off by one.
void SupplierChecksTest::alphanumericCnpjCheckDigits() {
    QVERIFY(r208::erp::DocumentNumber::isValidCnpj(u"12ABC34501DE35"));
    QVERIFY(!r208::erp::DocumentNumber::isValidCnpj(u"12ABC34501DE25"));
    QVERIFY(!r208::erp::DocumentNumber::isValidCnpj(u"12ABC34501DE34"));
    QVERIFY(!r208::erp::DocumentNumber::isValidCpf(u"1234567890A"));
}

void SupplierChecksTest::carNumbers_data() {
    QTest::addColumn<QString>("car");
    QTest::addColumn<QString>("propertyState");
    QTest::addColumn<QString>("finding");

    const QString sorriso = QStringLiteral("MT-5107925-");
    QTest::newRow("plain") << sorriso + hash << "MT" << sound;
    QTest::newRow("dotted") << sorriso + dottedHash << "MT" << sound;
    QTest::newRow("small letters") << (sorriso + hash).toLower() << "mt" << sound;
    QTest::newRow("blanks around") << "  " + sorriso + dottedHash + " "
                                   << "MT" << sound;
    QTest::newRow("property state unknown") << sorriso + hash << "" << sound;
    QTest::newRow("Goiania") << "GO-5208707-" + dottedHash << "GO" << sound;
    QTest::newRow("Brasilia") << "DF-5300108-" + hash << "DF" << sound;

    QTest::newRow("empty") << ""
                           << "MT"
                           << "sem CAR";
    QTest::newRow("blanks only") << "   "
                                 << "MT"
                                 << "sem CAR";
    QTest::newRow("31 hexadecimal digits") << sorriso + hash.left(31) << "MT" << formatFinding;
    QTest::newRow("33 hexadecimal digits") << sorriso + hash + "A"
                                           << "MT" << formatFinding;
    QTest::newRow("not hexadecimal") << sorriso + hash.left(31) + "G"
                                     << "MT" << formatFinding;
    QTest::newRow("dots misplaced") << sorriso + "1B3C5.E7A.9D2F.4B6C.8E0A.1C3E.5F7B.9D2A"
                                    << "MT" << formatFinding;
    QTest::newRow("some dots missing") << sorriso + "1B3C.5E7A9D2F.4B6C.8E0A.1C3E.5F7B.9D2A"
                                       << "MT" << formatFinding;
    QTest::newRow("six-digit municipality") << "MT-510792-" + hash << "MT" << formatFinding;
    QTest::newRow("no dash after state") << "MT5107925-" + hash << "MT" << formatFinding;
    QTest::newRow("a property's name") << "Fazenda Boa Vista"
                                       << "MT" << formatFinding;
    QTest::newRow("digits only") << "51079251B3C5E7A9D2F4B6C8E0A1C3E5F7B9D2A"
                                 << "MT" << formatFinding;

    QTest::newRow("no such state") << "XX-5107925-" + hash << "MT"
                                   << "CAR com UF inexistente (XX)";
    QTest::newRow("municipality of another state") << "MT-5208707-" + hash << "MT"
                                                   << "CAR com código de município 5208707 de fora de MT";
    QTest::newRow("CAR of another state than the property") << "GO-5208707-" + hash << "MT"
                                                            << "CAR de GO em propriedade de MT";
    QTest::newRow("property state in small letters") << "GO-5208707-" + hash << "mt"
                                                     << "CAR de GO em propriedade de MT";
    QTest::newRow("property state not a state") << sorriso + hash << "ZZ" << sound;
}

void SupplierChecksTest::carNumbers() {
    QFETCH(QString, car);
    QFETCH(QString, propertyState);
    QFETCH(QString, finding);
    QCOMPARE(CarNumber::finding(car, propertyState), finding);
}

void SupplierChecksTest::everyStateWithItsOwnCode_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("otherCode");
    for (std::size_t i = 0; i < ibgeUnits.size(); ++i) {
        const auto& [state, code] = ibgeUnits[i];
        const int otherCode = ibgeUnits[(i + 1) % ibgeUnits.size()].second;
        QTest::newRow(qPrintable(state)) << state << code << otherCode;
    }
}

// Each unit's CAR is sound with that unit's municipality codes and refused with the next
// unit's; the table of units holds exactly these 27.
void SupplierChecksTest::everyStateWithItsOwnCode() {
    QFETCH(QString, state);
    QFETCH(int, code);
    QFETCH(int, otherCode);
    QCOMPARE(BrazilianState::ibgeCode(state), std::optional<int>(code));
    QCOMPARE(CarNumber::finding(car(state, code), state), sound);
    QCOMPARE(CarNumber::finding(car(state, code, dottedHash), QString()), sound);
    const QString wrong = car(state, otherCode);
    QCOMPARE(CarNumber::finding(wrong, state), QStringLiteral("CAR com código de município %1 de fora de %2")
                                                   .arg(QString::number(otherCode) + "00108", state));
    QCOMPARE(BrazilianState::all().size(), ibgeUnits.size());
}

void SupplierChecksTest::records_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("car");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("findings"); // "field|value|finding"

    const QString mtCar = "MT-5107925-" + dottedHash;
    QTest::newRow("sound") << "529.982.247-25" << mtCar << "SORRISO"
                           << "MT" << QStringList();
    QTest::newRow("everything wrong")
        << "529.982.247-24"
        << ""
        << ""
        << ""
        << QStringList{"CPF/CNPJ|529.982.247-24|CPF com dígitos verificadores inválidos", "CAR||sem CAR",
                       "Cidade||sem cidade", "Estado||sem estado"};
    QTest::newRow("CAR in another state")
        << "11.222.333/0001-81" << mtCar << "GOIANIA"
        << "GO" << QStringList{"CAR|" + mtCar + "|CAR de MT em propriedade de GO"};
    QTest::newRow("no city, CAR still checked against nothing")
        << "11.222.333/0001-81" << mtCar << ""
        << "" << QStringList{"Cidade||sem cidade", "Estado||sem estado"};
    QTest::newRow("state not a state") << "11.222.333/0001-81" << mtCar << "SORRISO"
                                       << "XY" << QStringList{"Estado|XY|estado inexistente"};
}

void SupplierChecksTest::records() {
    QFETCH(QString, document);
    QFETCH(QString, car);
    QFETCH(QString, city);
    QFETCH(QString, state);
    QFETCH(QStringList, findings);
    QStringList actual;
    for (const SupplierChecks::Finding& finding : SupplierChecks::check({document, car, city, state})) {
        actual << QStringList{finding.field, finding.value, finding.text}.join(QLatin1Char('|'));
    }
    QCOMPARE(actual, findings);
}

QTEST_GUILESS_MAIN(SupplierChecksTest)
#include "tst_supplierchecks.moc"
