#include "DemoDataGenerator.h"

#include "LogoPicture.h"
#include "erp/DocumentNumber.h"
#include "erp/ErpDatabase.h"
#include "erp/ErpSchema.h"
#include "erp/SqliteFile.h"

#include "platform/core/Error.h"

#include <QColor>
#include <QVector>

#include <array>
#include <cmath>

namespace r208::erpdb {

using erp::DocumentNumber;
using erp::ErpSchema;
using erp::SqliteFile;
using erp::SqliteStatement;

namespace {

// splitmix64: tiny, fast and the same on every platform (the standard library's
// distributions are not), so a seed gives the same rows everywhere.
class Random {
public:
    // The seed goes through the mixing function first: neighbouring seeds must not give streams
    // that are the same numbers shifted by one.
    explicit Random(quint64 seed)
        : state_(mixed(seed ^ 0x2545F4914F6CDD1DULL)) {}

    quint64 next() { return mixed(state_ += 0x9E3779B97F4A7C15ULL); }
    // A whole number from low to high, both included.
    qint64 between(qint64 low, qint64 high) {
        return low + static_cast<qint64>(next() % quint64(high - low + 1));
    }
    // True with the given chance in percent.
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <typename T> const T& pick(const QVector<T>& items) {
        return items.at(between(0, items.size() - 1));
    }
    QString digits(int count) {
        QString text;
        for (int i = 0; i < count; ++i) {
            text += QChar(static_cast<char16_t>(u'0' + between(0, 9)));
        }
        return text;
    }

private:
    static quint64 mixed(quint64 z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    quint64 state_;
};

struct City {
    qint64 ibge;
    const char* name;
    const char* uf;
    const char* cepPrefix; // the city's first five postal-code digits
};

// IBGE codes and postal-code ranges of cities in the cattle states.
const QVector<City> cities{
    {5103403, "Cuiabá", "MT", "78005"},
    {5108402, "Várzea Grande", "MT", "78110"},
    {5107602, "Rondonópolis", "MT", "78700"},
    {5107909, "Sinop", "MT", "78550"},
    {5102504, "Cáceres", "MT", "78200"},
    {5101803, "Barra do Garças", "MT", "78600"},
    {5107958, "Tangará da Serra", "MT", "78300"},
    {5100250, "Alta Floresta", "MT", "78580"},
    {5100201, "Água Boa", "MT", "78635"},
    {5105150, "Juína", "MT", "78320"},
    {5208707, "Goiânia", "GO", "74000"},
    {5201108, "Anápolis", "GO", "75000"},
    {5218805, "Rio Verde", "GO", "75900"},
    {5211909, "Jataí", "GO", "75800"},
    {5205109, "Catalão", "GO", "75700"},
    {5213103, "Mineiros", "GO", "75830"},
    {1501402, "Belém", "PA", "66000"},
    {1504208, "Marabá", "PA", "68500"},
    {1506138, "Redenção", "PA", "68550"},
    {1505502, "Paragominas", "PA", "68625"},
    {1506807, "Santarém", "PA", "68005"},
    {1508126, "Xinguara", "PA", "68555"},
    {1507300, "São Félix do Xingu", "PA", "68380"},
    {5002704, "Campo Grande", "MS", "79000"},
    {5003702, "Dourados", "MS", "79800"},
    {5008305, "Três Lagoas", "MS", "79600"},
    {5003207, "Corumbá", "MS", "79300"},
    {5006606, "Ponta Porã", "MS", "79900"},
    {5001102, "Aquidauana", "MS", "79200"},
    {5003306, "Coxim", "MS", "79400"},
};

const QVector<QString> firstNames{
    QStringLiteral("José"),      QStringLiteral("João"),     QStringLiteral("Antônio"),
    QStringLiteral("Francisco"), QStringLiteral("Carlos"),   QStringLiteral("Paulo"),
    QStringLiteral("Pedro"),     QStringLiteral("Lucas"),    QStringLiteral("Luiz"),
    QStringLiteral("Marcos"),    QStringLiteral("Gabriel"),  QStringLiteral("Rafael"),
    QStringLiteral("Maria"),     QStringLiteral("Ana"),      QStringLiteral("Francisca"),
    QStringLiteral("Antônia"),   QStringLiteral("Adriana"),  QStringLiteral("Juliana"),
    QStringLiteral("Márcia"),    QStringLiteral("Fernanda"), QStringLiteral("Sebastião"),
    QStringLiteral("Valdir"),    QStringLiteral("Osvaldo"),  QStringLiteral("Cleide"),
};

const QVector<QString> surnames{
    QStringLiteral("Silva"),   QStringLiteral("Santos"),    QStringLiteral("Oliveira"),
    QStringLiteral("Souza"),   QStringLiteral("Rodrigues"), QStringLiteral("Ferreira"),
    QStringLiteral("Alves"),   QStringLiteral("Pereira"),   QStringLiteral("Lima"),
    QStringLiteral("Gomes"),   QStringLiteral("Ribeiro"),   QStringLiteral("Carvalho"),
    QStringLiteral("Almeida"), QStringLiteral("Lopes"),     QStringLiteral("Barbosa"),
    QStringLiteral("Moraes"),  QStringLiteral("Borges"),    QStringLiteral("Rezende"),
    QStringLiteral("Camargo"), QStringLiteral("Arruda"),
};

const QVector<QString> farmNames{
    QStringLiteral("Santa Rita"),  QStringLiteral("Boa Esperança"),  QStringLiteral("São José"),
    QStringLiteral("Três Irmãos"), QStringLiteral("Bela Vista"),     QStringLiteral("Água Limpa"),
    QStringLiteral("Santa Fé"),    QStringLiteral("Campo Alegre"),   QStringLiteral("Ouro Verde"),
    QStringLiteral("Primavera"),   QStringLiteral("Estrela do Sul"), QStringLiteral("Recanto"),
    QStringLiteral("Paraíso"),     QStringLiteral("Santa Luzia"),    QStringLiteral("Buriti"),
    QStringLiteral("Aroeira"),
};

struct Company {
    qint64 code;
    QString name;
    enum class Logo { HeaderedBitmap, Bitmap, Png, None } logo;
    bool hasParameters;
    QRgb colour;
    int share; // percent of the purchase orders
};

const QVector<Company> companies{
    {1, QStringLiteral("Frigorífico Vale do Juruena Ltda"), Company::Logo::HeaderedBitmap, true,
     qRgb(140, 20, 30), 40},
    {2, QStringLiteral("Frigorífico Serra Dourada S.A."), Company::Logo::Bitmap, true, qRgb(20, 90, 40), 30},
    {3, QStringLiteral("Frigorífico Rio Capim Ltda"), Company::Logo::Png, true, qRgb(20, 50, 130), 22},
    {4, QStringLiteral("Matadouro Pantanal Sul Ltda"), Company::Logo::None, false, qRgb(0, 0, 0), 8},
};

struct Line {
    qint64 id;
    qint64 company;
    QString description;
    int active;
    QString processType;
};

const QVector<Line> lines{
    {1, 1, QStringLiteral("ABATE BOVINOS"), 1, QStringLiteral("M")},
    {2, 1, QStringLiteral("DESOSSA"), 1, QStringLiteral("D")},
    {3, 1, QStringLiteral("ABATE BOVINOS II"), 0, QStringLiteral("M")},
    {4, 2, QStringLiteral("ABATE BOVINOS"), 1, QStringLiteral("M")},
    {5, 2, QStringLiteral("ABATE NOTURNO"), 1, QStringLiteral("M")},
    {6, 2, QStringLiteral("GRAXARIA"), 1, QStringLiteral("G")},
    {7, 3, QStringLiteral("ABATE BOVINOS"), 1, QStringLiteral("M")},
    {8, 3, QStringLiteral("ABATE BÚFALOS"), 0, QStringLiteral("M")},
    {9, 4, QStringLiteral("ABATE BOVINOS"), 1, QStringLiteral("M")},
    {10, 4, QStringLiteral("CONSERVAS"), 1, QStringLiteral("C")},
};

struct Kind {
    qint64 id;
    QString sex;
    QString description; // null: a kind without description
    int weight;          // relative share of the carcasses
};

// Kinds that meet every category rule: upper- and lower-case heifers, bulls written in both
// cases, a kind without description and a sex that is neither F nor M.
const QVector<Kind> kinds{
    {1, QStringLiteral("F"), QStringLiteral("NOVILHA"), 20},
    {2, QStringLiteral("F"), QStringLiteral("VACA"), 22},
    {3, QStringLiteral("F"), QStringLiteral("novilha precoce"), 6},
    {4, QStringLiteral("M"), QStringLiteral("BOI INTEIRO"), 14},
    {5, QStringLiteral("M"), QStringLiteral("BOI CASTRADO"), 18},
    {6, QStringLiteral("M"), QStringLiteral("Garrote inteiro"), 4},
    {7, QStringLiteral("F"), QString(), 1},
    {8, QStringLiteral("I"), QStringLiteral("BEZERRO SEM SEXAGEM"), 1},
    {9, QStringLiteral("M"), QStringLiteral("Novilho precoce"), 10},
    {10, QStringLiteral("F"), QStringLiteral("Vaca de descarte"), 4},
};

const QVector<QString> destinations{QStringLiteral("ABATE NORMAL"), QStringLiteral("ABATE DE EMERGÊNCIA"),
                                    QStringLiteral("EXPORTAÇÃO"), QStringLiteral("MERCADO INTERNO")};

constexpr qint64 missingDestination = 99;
constexpr qint64 missingAgent = 999999;
constexpr qint64 firstAgent = 5001;
constexpr qint64 agentCount = 25;
constexpr qint64 firstOrder = 100001;

QByteArray logoBytes(const Company& company) {
    switch (company.logo) {
    case Company::Logo::HeaderedBitmap:
        return LogoPicture::withBlobHeader(LogoPicture::bitmap(company.colour));
    case Company::Logo::Bitmap:
        return LogoPicture::bitmap(company.colour);
    case Company::Logo::Png:
        return LogoPicture::png(company.colour);
    case Company::Logo::None:
        break;
    }
    return {};
}

QString carNumber(Random& random, const City& city) {
    static const char hex[] = "0123456789ABCDEF";
    QString code;
    for (int i = 0; i < 32; ++i) {
        if (i > 0 && i % 4 == 0) {
            code += QLatin1Char('.');
        }
        code += QLatin1Char(hex[random.between(0, 15)]);
    }
    return QStringLiteral("%1-%2-%3").arg(QString::fromLatin1(city.uf)).arg(city.ibge).arg(code);
}

struct Producer {
    qint64 id;
    QVector<qint64> properties;
};

class Seeder {
public:
    Seeder(const DemoDataGenerator::Options& options, SqliteFile& db)
        : options_(options)
        , random_(options.seed)
        , db_(db) {}

    DemoDataGenerator::Summary run() {
        clearDataTables();
        writeCompanies();
        writeLines();
        writeCities();
        writeKindsAndDestinations();
        writeEntities();
        writeProperties();
        writeLots();
        writeFaultySuppliers();
        return summary_;
    }

private:
    void clearDataTables() {
        for (const QString& schema : ErpSchema::roleSchemas()) {
            for (const QString& table : ErpSchema::dataTables(schema)) {
                db_.execute(QStringLiteral("DELETE FROM %1.%2").arg(schema, table));
            }
        }
    }

    void writeCompanies() {
        SqliteStatement company = db_.prepare(QStringLiteral(
            "INSERT INTO TALIX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (?1, ?2, ?3)"));
        SqliteStatement parameters =
            db_.prepare(QStringLiteral("INSERT INTO TALIX_PEC.PARAMETROS (CODIGO_EMPRESA) VALUES (?1)"));
        for (const Company& c : companies) {
            company.bind(1, c.code).bind(2, c.name).bind(3, logoBytes(c)).run();
            if (c.hasParameters) {
                parameters.bind(1, c.code).run();
            }
            ++summary_.companies;
        }
    }

    void writeLines() {
        SqliteStatement insert = db_.prepare(QStringLiteral(
            "INSERT INTO TALIX_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA,"
            " TIPO_PROCESSO) VALUES (?1, ?2, ?3, ?4, ?5)"));
        for (const Line& line : lines) {
            insert.bind(1, line.id)
                .bind(2, line.company)
                .bind(3, line.description)
                .bind(4, qint64(line.active))
                .bind(5, line.processType)
                .run();
        }
    }

    void writeCities() {
        SqliteStatement city = db_.prepare(
            QStringLiteral("INSERT INTO TALIX_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (?1, ?2, ?3)"));
        SqliteStatement cep =
            db_.prepare(QStringLiteral("INSERT INTO TALIX_FIN.CEP (CEP, CODIGO_CIDADE) VALUES (?1, ?2)"));
        for (const City& c : cities) {
            city.bind(1, c.ibge).bind(2, QString::fromUtf8(c.name)).bind(3, QString::fromLatin1(c.uf)).run();
            for (int street = 0; street < 10; ++street) {
                cep.bind(1, postalCode(c, street)).bind(2, c.ibge).run();
            }
        }
    }

    static QString postalCode(const City& city, int street) {
        return QString::fromLatin1(city.cepPrefix) +
               QStringLiteral("%1").arg(street * 10, 3, 10, QLatin1Char('0'));
    }

    void writeKindsAndDestinations() {
        SqliteStatement kind = db_.prepare(QStringLiteral(
            "INSERT INTO TALIX_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, SEXO, DESCRICAO) VALUES (?1, ?2, ?3)"));
        for (const Kind& k : kinds) {
            kind.bind(1, k.id).bind(2, k.sex).bind(3, k.description).run();
            for (int i = 0; i < k.weight; ++i) {
                kindWheel_ << k.id;
            }
        }
        SqliteStatement destination = db_.prepare(QStringLiteral(
            "INSERT INTO TALIX_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO) VALUES (?1, ?2)"));
        for (int i = 0; i < destinations.size(); ++i) {
            destination.bind(1, qint64(i + 1)).bind(2, destinations.at(i)).run();
        }
    }

    QString personName() {
        return QStringLiteral("%1 %2 %3")
            .arg(random_.pick(firstNames), random_.pick(surnames), random_.pick(surnames));
    }

    QString cpf() {
        // Some CPFs start with 0, and some systems stored them as numbers and lost that zero.
        const bool leadingZero = random_.chance(3);
        const QString number = DocumentNumber::completeCpf(
            (leadingZero ? QStringLiteral("0") + random_.digits(8) : random_.digits(9)));
        return leadingZero && random_.chance(50) ? number.mid(1) : number;
    }

    QString cnpj() { return DocumentNumber::completeCnpj(random_.digits(8) + QStringLiteral("0001")); }

    void writeEntities() {
        SqliteStatement insert = db_.prepare(QStringLiteral(
            "INSERT INTO TALIX_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (?1, ?2, ?3)"));
        constexpr qint64 producerCount = 300;
        QVector<std::pair<QString, QString>> written;
        for (qint64 id = 1; id <= producerCount; ++id) {
            const bool company = random_.chance(25);
            const QString name = company ? QStringLiteral("Agropecuária %1 %2 Ltda")
                                               .arg(random_.pick(surnames), random_.pick(farmNames))
                                         : personName();
            const QString document = company ? cnpj() : cpf();
            insert.bind(1, id).bind(2, name).bind(3, document).run();
            written.append(std::make_pair(name, document));
            producers_.append(Producer{id, {}});
        }
        // The same producer registered twice: same name and document, another id.
        for (qint64 copy = 0; copy < 6; ++copy) {
            const qint64 id = producerCount + copy + 1;
            const auto& original = written.at(random_.between(0, written.size() - 1));
            insert.bind(1, id).bind(2, original.first).bind(3, original.second).run();
            producers_.append(Producer{id, {}});
        }
        for (qint64 agent = 0; agent < agentCount; ++agent) {
            insert.bind(1, firstAgent + agent).bind(2, personName()).bind(3, cpf()).run();
        }
        summary_.producers = producers_.size();
    }

    void writeProperties() {
        SqliteStatement insert = db_.prepare(QStringLiteral(
            "INSERT INTO TALIX_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, NUMERO_CAR, DESCRICAO, CEP)"
            " VALUES (?1, ?2, ?3, ?4)"));
        qint64 id = 0;
        for (Producer& producer : producers_) {
            const qint64 count = random_.between(1, 3);
            for (qint64 i = 0; i < count; ++i) {
                const City& city = random_.pick(cities);
                QString cep = postalCode(city, static_cast<int>(random_.between(0, 9)));
                if (random_.chance(4)) {
                    cep = QString::fromLatin1(city.cepPrefix) + QStringLiteral("999"); // not in TALIX_FIN.CEP
                } else if (random_.chance(2)) {
                    cep = QString();
                }
                const QString description = random_.chance(70)
                                                ? QStringLiteral("Fazenda %1").arg(random_.pick(farmNames))
                                                : QStringLiteral("Sítio %1").arg(random_.pick(farmNames));
                insert.bind(1, ++id)
                    .bind(2, carNumber(random_, city))
                    .bind(3, description)
                    .bind(4, cep)
                    .run();
                producer.properties.append(id);
            }
        }
        summary_.properties = id;
    }

    const Company& companyOfOrder() {
        qint64 roll = random_.between(1, 100);
        for (const Company& company : companies) {
            roll -= company.share;
            if (roll <= 0) {
                return company;
            }
        }
        return companies.last();
    }

    qint64 lineOf(const Company& company) {
        QVector<qint64> usual;
        QVector<qint64> other;
        for (const Line& line : lines) {
            if (line.company != company.code) {
                continue;
            }
            (line.active == 1 && line.processType == QLatin1String("M") ? usual : other).append(line.id);
        }
        return random_.chance(92) || other.isEmpty() ? random_.pick(usual) : random_.pick(other);
    }

    QVector<int> lotSizes() {
        QVector<int> sizes;
        qint64 remaining = options_.carcasses;
        while (remaining > 0) {
            const int size = static_cast<int>(std::min<qint64>(random_.between(10, 80), remaining));
            sizes.append(size);
            remaining -= size;
        }
        return sizes;
    }

    QString lotDate(const QDate& day) {
        const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
        if (random_.chance(60)) {
            return date + QStringLiteral(" 00:00:00");
        }
        return QStringLiteral("%1 %2:%3:%4")
            .arg(date)
            .arg(random_.between(5, 18), 2, 10, QLatin1Char('0'))
            .arg(random_.between(0, 59), 2, 10, QLatin1Char('0'))
            .arg(random_.between(0, 59), 2, 10, QLatin1Char('0'));
    }

    qint64 destination() {
        const qint64 roll = random_.between(1, 100);
        if (roll <= 3) {
            return 0; // no destination
        }
        if (roll == 4) {
            return missingDestination;
        }
        return random_.between(1, destinations.size());
    }

    void writeLots() {
        SqliteStatement order = db_.prepare(QStringLiteral(
            "INSERT INTO TALIX_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_ENTIDADE_PROPRIETARIO,"
            " ID_PROPRIEDADE_RURAL, ID_ENTIDADE_ACESSOR, CODIGO_EMPRESA, ID_LINHA_PRODUCAO) VALUES (?1, ?2, "
            "?3, ?4, ?5, ?6)"));
        SqliteStatement lot = db_.prepare(QStringLiteral(
            "INSERT INTO TALIX_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA, ID_DESTINO_ABATE)"
            " VALUES (?1, ?2, ?3, ?4)"));
        SqliteStatement carcass = db_.prepare(QStringLiteral(
            "INSERT INTO TALIX_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO,"
            " PESO) VALUES (?1, ?2, ?3, ?4)"));

        const QVector<int> sizes = lotSizes();
        const qint64 days = options_.from.daysTo(options_.to) + 1;
        qint64 carcassId = 0;
        for (qint64 i = 0; i < sizes.size(); ++i) {
            const qint64 lotId = i + 1;
            const qint64 orderId = firstOrder + i;
            const Producer& producer = random_.pick(producers_);
            const Company& company = companyOfOrder();
            order.bind(1, orderId).bind(2, producer.id).bind(3, random_.pick(producer.properties));
            const qint64 agentRoll = random_.between(1, 100);
            if (agentRoll <= 30) {
                order.bindNull(4);
            } else {
                order.bind(4,
                           agentRoll <= 95 ? firstAgent + random_.between(0, agentCount - 1) : missingAgent);
            }
            order.bind(5, company.code).bind(6, lineOf(company)).run();

            const QDate day = options_.from.addDays(i * days / sizes.size());
            lot.bind(1, lotId).bind(2, orderId).bind(3, lotDate(day));
            if (const qint64 target = destination(); target != 0) {
                lot.bind(4, target);
            }
            lot.run();

            for (int c = 0; c < sizes.at(i); ++c) {
                const double weight = static_cast<double>(random_.between(180000, 360000)) / 1000.0;
                carcass.bind(1, ++carcassId)
                    .bind(2, lotId)
                    .bind(3, random_.pick(kindWheel_))
                    .bind(4, weight)
                    .run();
            }
        }
        summary_.lots = sizes.size();
        summary_.carcasses = carcassId;
    }

    // A few producers and properties of the latest reported lots get the faults an auditor
    // looks for, so that the report's supplier checks have something to show on the demo.
    // They are chosen by query, after every random draw, so all other rows stay as they were.
    void writeFaultySuppliers() {
        const QVector<qint64> producers = latestReported(QStringLiteral("O.ID_ENTIDADE_PROPRIETARIO"), false);
        const QVector<QString> producerFaults{
            QString(), // the last check digit changed, below
            QStringLiteral("11111111111"), QStringLiteral("11222333000180"),
            QString(), // no document at all
        };
        SqliteStatement document =
            db_.prepare(QStringLiteral("UPDATE TALIX_VEN.ENTIDADE SET CPF_CNPJ = ?2 WHERE ID_ENTIDADE = ?1"));
        for (int i = 0; i < std::min(producers.size(), producerFaults.size()); ++i) {
            document.bind(1, producers.at(i));
            if (i == 0) {
                document.bind(2, withWrongCheckDigit(documentOf(producers.at(i))));
            } else if (producerFaults.at(i).isNull()) {
                document.bindNull(2);
            } else {
                document.bind(2, producerFaults.at(i));
            }
            document.run();
            ++summary_.faultyProducers;
        }

        // Properties with a known city, so that the CAR's state can be compared with it.
        const QVector<qint64> properties = latestReported(QStringLiteral("O.ID_PROPRIEDADE_RURAL"), true);
        SqliteStatement car = db_.prepare(QStringLiteral(
            "UPDATE TALIX_PEC.PROPRIEDADE_RURAL SET NUMERO_CAR = ?2 WHERE ID_PROPRIEDADE_RURAL = ?1"));
        for (int i = 0; i < std::min<qsizetype>(properties.size(), 4); ++i) {
            const QString number = carOf(properties.at(i));
            const QString state = number.left(2);
            const QString hash = number.mid(11);
            car.bind(1, properties.at(i));
            switch (i) {
            case 0: // registered in another state than the property's
                car.bind(2, (state == QLatin1String("GO") ? QStringLiteral("MT-5103403-")
                                                          : QStringLiteral("GO-5208707-")) +
                                hash);
                break;
            case 1: // a municipality code of another state
                car.bind(2, state +
                                (state == QLatin1String("PA") ? QStringLiteral("-5103403-")
                                                              : QStringLiteral("-1501402-")) +
                                hash);
                break;
            case 2: // cut short
                car.bind(2, number.left(30));
                break;
            default: // none
                car.bindNull(2);
                break;
            }
            car.run();
            ++summary_.faultyProperties;
        }
    }

    // Distinct values of an order column over the lots that reach the report, latest first.
    QVector<qint64> latestReported(const QString& column, bool withKnownCity) {
        SqliteStatement query = db_.prepare(
            QStringLiteral(
                "SELECT %1 FROM TALIX_PEC.LOTE_ABATE L"
                " JOIN TALIX_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
                " JOIN TALIX_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE"
                " JOIN TALIX_PEC.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = O.CODIGO_EMPRESA"
                " JOIN TALIX_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"
                " WHERE ?1 = 0 OR PR.CEP IN (SELECT CEP FROM TALIX_FIN.CEP)"
                " ORDER BY L.DATA DESC, L.ID_LOTE_ABATE DESC LIMIT 200")
                .arg(column));
        query.bind(1, qint64(withKnownCity ? 1 : 0));
        QVector<qint64> ids;
        while (query.step()) {
            const qint64 id = query.integer(0);
            if (!ids.contains(id)) {
                ids.append(id);
            }
        }
        return ids;
    }

    QString documentOf(qint64 entity) {
        SqliteStatement query =
            db_.prepare(QStringLiteral("SELECT CPF_CNPJ FROM TALIX_VEN.ENTIDADE WHERE ID_ENTIDADE = ?1"));
        query.bind(1, entity);
        return query.step() ? query.text(0) : QString();
    }

    QString carOf(qint64 property) {
        SqliteStatement query = db_.prepare(QStringLiteral(
            "SELECT NUMERO_CAR FROM TALIX_PEC.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = ?1"));
        query.bind(1, property);
        return query.step() ? query.text(0) : QString();
    }

    static QString withWrongCheckDigit(const QString& document) {
        if (document.isEmpty()) {
            return QStringLiteral("52998224724");
        }
        const int last = document.back().digitValue();
        return document.chopped(1) + QString::number((last + 1) % 10);
    }

    const DemoDataGenerator::Options& options_;
    Random random_;
    SqliteFile& db_;
    QVector<qint64> kindWheel_;
    QVector<Producer> producers_;
    DemoDataGenerator::Summary summary_;
};

} // namespace

DemoDataGenerator::DemoDataGenerator(const Options& options)
    : options_(options) {
    if (options_.carcasses < 0 || options_.carcasses > maximumCarcasses) {
        throw Error(
            QStringLiteral("The number of carcasses must lie between 0 and %1.").arg(maximumCarcasses));
    }
    if (!options_.from.isValid() || !options_.to.isValid() || options_.from > options_.to) {
        throw Error(QStringLiteral("The first date must be a valid date on or before the last date."));
    }
}

DemoDataGenerator::Summary DemoDataGenerator::seed(const ErpDatabase& database) const {
    SqliteFile db(QStringLiteral(":memory:"), SqliteFile::Mode::Create);
    for (const QString& schema : ErpSchema::roleSchemas()) {
        db.attach(database.schemaPath(schema), schema);
    }
    for (const QString& schema : ErpSchema::roleSchemas()) {
        db.execute(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(schema));
        db.execute(QStringLiteral("PRAGMA %1.cache_size = -65536").arg(schema));
    }
    db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        Seeder seeder(options_, db);
        const Summary summary = seeder.run();
        db.execute(QStringLiteral("COMMIT"));
        // Statistics let the planner pick the same good join order for every form of the report.
        db.execute(QStringLiteral("PRAGMA analysis_limit = 1000"));
        for (const QString& schema : ErpSchema::roleSchemas()) {
            db.execute(QStringLiteral("ANALYZE %1").arg(schema));
            db.execute(QStringLiteral("PRAGMA %1.wal_checkpoint(TRUNCATE)").arg(schema));
        }
        return summary;
    } catch (...) {
        db.rollbackAfterFailure();
        throw;
    }
}

} // namespace r208::erpdb
