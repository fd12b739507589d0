/*
 * Builds a sample restriction list as CSV text from rows queried out of the ERP database files. A
 * single query gathers the suppliers of the period, then fixed positions among those with a valid
 * document and a CAR are picked, one for each kind of entry. The picks are pointers into the
 * query's result, so that vector must stay alive and unchanged until the text is complete. The
 * file is written last, in one go, so a failed query or a short supplier list leaves the disk
 * untouched.
 */
#include "SampleRestrictionList.h"

#include "erp/DocumentNumber.h"
#include "erp/ErpDatabase.h"
#include "erp/ErpSchema.h"
#include "erp/SqliteFile.h"
#include "platform/core/Error.h"
#include "platform/core/IoError.h"
#include "platform/core/SystemErrorText.h"

#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <vector>

namespace r208::erpdb {

using erp::DocumentNumber;

namespace {

struct Supplier {
    QString name;
    QString document; // without punctuation
    QString car;
};

// The main database is an empty one in memory; each role schema is attached under its own name,
// which is what lets the query write TALIX_PEC.LOTE_ABATE and join across files. DISTINCT folds
// the many weighings of a lot into one row per name, document and CAR, so a supplier with two CARs
// gives two rows. The ORDER BY keeps the positions used by nth the same from run to run.
std::vector<Supplier> suppliersOf(const erp::ErpDatabase& database, QDate from, QDate to) {
    erp::SqliteFile db(QStringLiteral(":memory:"), erp::SqliteFile::Mode::Create);
    for (const QString& schema : erp::ErpSchema::roleSchemas()) {
        db.attach(database.schemaPath(schema), schema);
    }
    erp::SqliteStatement query = db.prepare(QStringLiteral(
        "SELECT DISTINCT E.NOME, E.CPF_CNPJ, PR.NUMERO_CAR FROM TALIX_PEC.LOTE_ABATE L"
        " JOIN TALIX_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
        " JOIN TALIX_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO"
        " JOIN TALIX_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL"
        // The report's other inner joins, so that every supplier picked is one the report shows.
        " JOIN TALIX_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE"
        " JOIN TALIX_PEC.CARCACA_PESAGEM CP ON CP.ID_LOTE_ABATE = L.ID_LOTE_ABATE"
        " JOIN TALIX_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO"
        " JOIN TALIX_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = O.CODIGO_EMPRESA"
        " JOIN TALIX_PCP.LINHA_PRODUCAO LI ON LI.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO"
        " JOIN TALIX_PEC.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = O.CODIGO_EMPRESA"
        " WHERE L.DATA BETWEEN ?1 AND ?2 ORDER BY E.NOME, E.CPF_CNPJ, PR.NUMERO_CAR"));
    // Both days count in full: for 1 to 31 March 2025 the bounds are 2025-03-01 00:00:00 and
    // 2025-03-31 23:59:59.
    query.bind(1, from.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    query.bind(2, to.toString(QStringLiteral("yyyy-MM-dd 23:59:59")));
    std::vector<Supplier> suppliers;
    while (query.step()) {
        suppliers.push_back({query.text(0), query.isNull(1) ? QString() : query.text(1),
                             query.isNull(2) ? QString() : query.text(2)});
    }
    return suppliers;
}

// Rows with a sound document only: the demo's deliberately bad records have findings of their own.
const Supplier* nth(const std::vector<Supplier>& suppliers, bool company, int n) {
    for (const Supplier& supplier : suppliers) {
        const bool sound = company ? DocumentNumber::isValidCnpj(supplier.document)
                                   : DocumentNumber::isValidCpf(supplier.document);
        // The countdown comes last in the condition, so rows without a sound document or a CAR
        // don't use up a position. With n = 1 the first qualifying row lowers n to 0 and the
        // second is returned; too few rows give nullptr.
        if (sound && !supplier.car.isEmpty() && n-- == 0) {
            return &supplier;
        }
    }
    return nullptr;
}

// "***.456.789-**", as the register of employers publishes a CPF.
QString maskedCpf(const QString& cpf) {
    // Takes the bare eleven digits: 12345678909 gives 456 and 789. With punctuation the slices
    // would shift to ".45" and "6.7".
    return QStringLiteral("***.%1.%2-**").arg(cpf.mid(3, 3), cpf.mid(6, 3));
}

// Decomposition splits an accented letter into its base and a combining mark, and the marks are
// then dropped: "Conceição" becomes "Conceicao".
QString withoutAccents(const QString& text) {
    QString plain;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (!c.isMark()) {
            plain += c;
        }
    }
    return plain;
}

// Quotes a field only when it holds the separator or a quote, doubling inner quotes: A;"B" becomes
// "A;""B""".
QString field(const QString& text) {
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))) {
        return text;
    }
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString line(const QStringList& fields) {
    QStringList quoted;
    for (const QString& text : fields) {
        quoted << field(text);
    }
    return quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failure leaves an
// earlier list intact.
void save(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    // Cleared so that an old error code can't be reported as the cause of this failure.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const int cause = errno;
        throw IoError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                          .arg(fileName, SystemErrorText::ofFile(file, cause)));
    }
}

} // namespace

SampleRestrictionList::Summary SampleRestrictionList::write(const erp::ErpDatabase& database,
                                                            const QString& fileName, QDate from, QDate to) {
    const std::vector<Supplier> suppliers = suppliersOf(database, from, to);
    const Supplier* embargoed = nth(suppliers, false, 0);
    const Supplier* company = nth(suppliers, true, 0);
    const Supplier* masked = nth(suppliers, false, 1);
    const Supplier* otherName = nth(suppliers, false, 2);
    const Supplier* blocked = nth(suppliers, false, 3);
    const Supplier* later = nth(suppliers, false, 4);
    // Needs five qualifying CPF rows and one CNPJ row; the check comes before any pointer is used.
    if (!embargoed || !company || !masked || !otherName || !blocked || !later) {
        throw Error(
            QStringLiteral("O período de %1 a %2 tem fornecedores de menos para a lista de exemplo.")
                .arg(from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    // A period ending on 31/03/2025 gives 10/04/2025.
    const QString afterPeriod = to.addDays(10).toString(QStringLiteral("dd/MM/yyyy"));
    const QString embargoes = QStringLiteral("Embargos ambientais");
    const QString register_ = QStringLiteral("Cadastro de empregadores");
    // Sets the column order; each row below passes six fields, with an empty string holding the
    // place of a missing value.
    QString text = line({QStringLiteral("CPF/CNPJ"), QStringLiteral("CAR"), QStringLiteral("Nome"),
                         QStringLiteral("Fonte"), QStringLiteral("Motivo"), QStringLiteral("Data")});
    text += line({DocumentNumber::formatCpf(embargoed->document), QString(), embargoed->name, embargoes,
                  QStringLiteral("Área embargada por desmatamento ilegal"), QStringLiteral("15/03/2025")});
    text += line({DocumentNumber::formatCnpj(company->document), QString(), company->name, register_,
                  QStringLiteral("Trabalho análogo ao de escravo"), QStringLiteral("05/10/2024")});
    // The name loses its accents and goes to capitals, so "José" is written "JOSE" and a plain
    // text comparison with the database would fail.
    text += line({maskedCpf(masked->document), QString(), withoutAccents(masked->name).toUpper(), register_,
                  QStringLiteral("Trabalho análogo ao de escravo"), QStringLiteral("02/04/2025")});
    // Six digits alone name no one: the same visible digits under another name match nothing.
    text += line({maskedCpf(otherName->document), QString(), QStringLiteral("Outro Nome da Silva"), register_,
                  QStringLiteral("Trabalho análogo ao de escravo (outro empregador)"),
                  QStringLiteral("02/04/2025")});
    // With the document left empty, the CAR is the only identifier in this row. The copy is needed
    // because remove changes the string in place.
    text += line({QString(), QString(blocked->car).remove(QLatin1Char('.')).toLower(), blocked->name,
                  QStringLiteral("Fornecedores bloqueados"),
                  QStringLiteral("Pendência de regularização ambiental"), QString()});
    // The document goes out as bare digits here, unlike the punctuated ones above.
    text += line(
        {later->document, QString(), later->name, embargoes, QStringLiteral("Área embargada"), afterPeriod});
    text += line({QString(), QString(), QStringLiteral("Registro sem documento nem CAR"), embargoes,
                  QStringLiteral("linha incompleta, que o leitor aponta"), QString()});
    save(fileName, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    // The 7 counts the rows after the header, the incomplete one included, and must change with
    // them.
    return {7, static_cast<int>(suppliers.size())};
}

} // namespace r208::erpdb
