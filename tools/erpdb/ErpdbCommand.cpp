#include "ErpdbCommand.h"

#include "DemoDataGenerator.h"
#include "SampleRestrictionList.h"
#include "erp/ErpCatalog.h"
#include "erp/ErpDatabase.h"

#include "platform/core/DateTimeValue.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/CsvText.h"
#include "platform/db/EmbeddedEngine.h"
#include "session/ConnectionParameters.h"
#include "session/SessionScope.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace r208::erpdb {

using erp::ErpCatalog;
using erp::ErpDatabase;

namespace {

// A wrong command line, as opposed to work that failed.
class UsageError : public Error {
public:
    using Error::Error;
};

const QString generalHelp = QStringLiteral(
    "Uso: erpdb VERBO [ARGUMENTOS]\n"
    "Administra um banco de dados ERP embutido: uma pasta com um arquivo SQLite por esquema.\n"
    "\n"
    "Verbos:\n"
    "  create PASTA                cria um banco de dados novo, vazio\n"
    "  user PASTA LOGIN            inclui um usuário ou troca a sua senha\n"
    "  grant PASTA LOGIN CÓDIGO... deixa um usuário ver empresas\n"
    "  revoke PASTA LOGIN CÓDIGO...\n"
    "                              tira empresas de um usuário\n"
    "  seed PASTA [OPÇÕES]         preenche o banco de dados com dados de demonstração\n"
    "  sql PASTA --user LOGIN [OPÇÕES] COMANDO\n"
    "                              executa um comando como o módulo e mostra as linhas em CSV\n"
    "  translate COMANDO           mostra o texto SQLite que o motor executa para um comando\n"
    "  sample-list PASTA ARQUIVO --from dd/mm/aaaa --to dd/mm/aaaa\n"
    "                              grava uma lista de restrição de exemplo com fornecedores do período\n"
    "\n"
    "Senhas nunca vêm na linha de comando: a senha do papel vem da variável de ambiente\n"
    "TALIX_ROLE_PASSWORD, a de um usuário da primeira linha da entrada padrão.\n"
    "\"erpdb VERBO --help\" descreve um verbo.\n");

const QMap<QString, QString> verbHelp{
    {QStringLiteral("create"),
     QStringLiteral("Uso: erpdb create PASTA\n"
                    "Cria um banco de dados novo, vazio, em PASTA (criada quando falta). Recusa uma pasta\n"
                    "que já tem um banco de dados. A senha do papel TALIX_USER vem da variável de ambiente\n"
                    "TALIX_ROLE_PASSWORD: 29 letras maiúsculas e dígitos, o primeiro uma letra.\n")},
    {QStringLiteral("user"),
     QStringLiteral("Uso: erpdb user PASTA LOGIN\n"
                    "Inclui o usuário LOGIN, ou troca a sua senha. A senha é a primeira linha da entrada\n"
                    "padrão. Só um hash dela, com sal, é guardado.\n")},
    {QStringLiteral("grant"),
     QStringLiteral("Uso: erpdb grant PASTA LOGIN CÓDIGO...\n"
                    "Deixa o usuário ver as empresas com esses códigos (números inteiros).\n")},
    {QStringLiteral("revoke"),
     QStringLiteral("Uso: erpdb revoke PASTA LOGIN CÓDIGO...\n"
                    "Tira do usuário as empresas com esses códigos. Todos os códigos precisam ter sido\n"
                    "concedidos; senão nada muda.\n")},
    {QStringLiteral("seed"),
     QStringLiteral("Uso: erpdb seed PASTA [--seed N] [--carcasses N] [--from dd/mm/aaaa] [--to dd/mm/aaaa]\n"
                    "Troca os dados de todas as tabelas (usuários, papel e concessões ficam) por dados de\n"
                    "demonstração: quatro empresas, linhas de produção, uns 300 produtores com as suas\n"
                    "propriedades rurais, e lotes de abate com N carcaças (padrão 20000) espalhados pelos\n"
                    "dias de --from a --to (padrão 01/01/2026 a 31/12/2026). Os mesmos argumentos dão as\n"
                    "mesmas linhas; --seed (padrão 1) escolhe outro conjunto.\n")},
    {QStringLiteral("sql"),
     QStringLiteral("Uso: erpdb sql PASTA --user LOGIN [--company N] [--param NOME=VALOR]... COMANDO\n"
                    "Abre uma sessão como o módulo (logon, papel, configurações de idioma, empresa N,\n"
                    "padrão 0), executa um comando no dialeto Oracle e mostra as linhas em CSV com uma\n"
                    "linha de cabeçalho. A senha do usuário é a primeira linha da entrada padrão, a do\n"
                    "papel vem de TALIX_ROLE_PASSWORD. Um VALOR na forma dd/mm/aaaa [hh:mm:ss] vai como\n"
                    "data, um número como número de ponto flutuante, o resto como texto;\n"
                    "\"text:VALOR\" passa VALOR como texto, pareça o que parecer.\n")},
    {QStringLiteral("sample-list"),
     QStringLiteral(
         "Uso: erpdb sample-list DIR ARQUIVO --from dd/mm/aaaa --to dd/mm/aaaa\n"
         "Grava em ARQUIVO uma pequena lista de restrição (CSV com ';' e marca de ordem de bytes)\n"
         "feita dos fornecedores dos lotes abatidos no período, com uma entrada para cada regra\n"
         "de comparação: CPF completo, CNPJ, CPF mascarado com o nome do produtor, CPF mascarado\n"
         "com outro nome (não corresponde a ninguém), CAR sem pontos em minúsculas, uma entrada\n"
         "datada depois do período e uma linha sem documento nem CAR. r208 --lista ARQUIVO a usa.\n")},
    {QStringLiteral("translate"),
     QStringLiteral("Uso: erpdb translate COMANDO\n"
                    "Mostra o texto SQLite que o motor embutido executa para um comando no dialeto\n"
                    "Oracle, com as rotinas do ERP.\n")},
};

const QStringList verbs{QStringLiteral("create"),    QStringLiteral("user"),       QStringLiteral("grant"),
                        QStringLiteral("revoke"),    QStringLiteral("seed"),       QStringLiteral("sql"),
                        QStringLiteral("translate"), QStringLiteral("sample-list")};

void requireCount(const QStringList& positional, qsizetype minimum, qsizetype maximum, const QString& verb) {
    if (positional.size() < minimum || positional.size() > maximum) {
        throw UsageError(
            QStringLiteral("Número errado de argumentos para \"%1\".\n%2").arg(verb, verbHelp.value(verb)));
    }
}

qint64 wholeNumber(const QString& text, const QString& what) {
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok) {
        throw UsageError(QStringLiteral("%1 deve ser um número inteiro, não \"%2\".").arg(what, text));
    }
    return number;
}

QDate displayDate(const QString& text, const QString& what) {
    const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid()) {
        throw UsageError(
            QStringLiteral("%1 deve ser uma data escrita dd/mm/aaaa, não \"%2\".").arg(what, text));
    }
    return date;
}

db::BoundValue boundParameter(const QString& assignment) {
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    if (equals <= 0) {
        throw UsageError(QStringLiteral("Um parâmetro se escreve NOME=VALOR, não \"%1\".").arg(assignment));
    }
    QString name = assignment.left(equals);
    if (name.startsWith(QLatin1Char(':'))) {
        name.remove(0, 1);
    }
    const QString text = assignment.mid(equals + 1);
    if (text.startsWith(QLatin1String("text:"))) {
        return {name, db::ParamType::Text, db::Value::text(text.mid(5))};
    }
    double date = 0;
    if (DateTimeValue::fromDisplayText(text, date)) {
        return {name, db::ParamType::Date, db::Value::dateTime(date)};
    }
    bool numeric = false;
    const double number = QLocale::c().toDouble(text, &numeric);
    if (numeric) {
        return {name, db::ParamType::Float, db::Value::real(number)};
    }
    return {name, db::ParamType::Text, text.isEmpty() ? db::Value() : db::Value::text(text)};
}

bool runsWithoutRows(const QString& statement) {
    static const QRegularExpression block(QStringLiteral("^\\s*(BEGIN|SET)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return block.match(statement).hasMatch();
}

} // namespace

ErpdbCommand::ErpdbCommand(QTextStream& in, QTextStream& out, QTextStream& err)
    : in_(in)
    , out_(out)
    , err_(err) {}

int ErpdbCommand::run(const QStringList& arguments) {
    try {
        if (arguments.isEmpty()) {
            throw UsageError(QStringLiteral("Falta o verbo.\n") + generalHelp);
        }
        const QString verb = arguments.first();
        if (verb == QLatin1String("--help") || verb == QLatin1String("-h") || verb == QLatin1String("help")) {
            out_ << generalHelp;
            return 0;
        }
        if (!verbs.contains(verb)) {
            throw UsageError(QStringLiteral("Verbo desconhecido: \"%1\".\n").arg(verb) + generalHelp);
        }
        return dispatch(verb, arguments.mid(1));
    } catch (const UsageError& error) {
        err_ << "erpdb: " << error.message() << Qt::endl;
        return 2;
    } catch (const Error& error) {
        err_ << "erpdb: " << error.message() << Qt::endl;
        return 1;
    } catch (const std::exception& error) {
        err_ << "erpdb: " << QString::fromUtf8(error.what()) << Qt::endl;
        return 1;
    }
}

ErpdbCommand::Arguments ErpdbCommand::parse(const QStringList& arguments,
                                            const QStringList& valueOptions) const {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    for (const QString& name : valueOptions) {
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    }
    // The parser takes the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("erpdb")} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            throw UsageError(QStringLiteral("Opção desconhecida: --%1.").arg(unknown.first()));
        }
        // Qt's own text is English.
        static const QRegularExpression missingValue(QStringLiteral("^Missing value after '(.*)'\\.$"));
        const QRegularExpressionMatch match = missingValue.match(parser.errorText());
        throw UsageError(match.hasMatch()
                             ? QStringLiteral("Falta o valor da opção %1.").arg(match.captured(1))
                             : QStringLiteral("Linha de comando inválida: %1").arg(parser.errorText()));
    }
    Arguments parsed;
    parsed.help = parser.isSet(help);
    parsed.positional = parser.positionalArguments();
    for (const QString& name : valueOptions) {
        for (const QString& value : parser.values(name)) {
            parsed.options.insert(name, value);
        }
    }
    return parsed;
}

int ErpdbCommand::dispatch(const QString& verb, const QStringList& arguments) {
    static const QMap<QString, QStringList> valueOptions{
        {QStringLiteral("seed"),
         {QStringLiteral("seed"), QStringLiteral("carcasses"), QStringLiteral("from"), QStringLiteral("to")}},
        {QStringLiteral("sql"), {QStringLiteral("user"), QStringLiteral("company"), QStringLiteral("param")}},
        {QStringLiteral("sample-list"), {QStringLiteral("from"), QStringLiteral("to")}},
    };
    const Arguments parsed = parse(arguments, valueOptions.value(verb));
    if (parsed.help) {
        out_ << verbHelp.value(verb);
        return 0;
    }
    if (verb == QLatin1String("create")) {
        return create(parsed);
    }
    if (verb == QLatin1String("user")) {
        return user(parsed);
    }
    if (verb == QLatin1String("grant")) {
        return grantOrRevoke(parsed, true);
    }
    if (verb == QLatin1String("revoke")) {
        return grantOrRevoke(parsed, false);
    }
    if (verb == QLatin1String("seed")) {
        return seed(parsed);
    }
    if (verb == QLatin1String("sql")) {
        return sql(parsed);
    }
    if (verb == QLatin1String("sample-list")) {
        return sampleList(parsed);
    }
    return translate(parsed);
}

QString ErpdbCommand::rolePassword() const {
    const QString password = qEnvironmentVariable("TALIX_ROLE_PASSWORD");
    if (password.isEmpty()) {
        throw Error(QStringLiteral("A variável de ambiente TALIX_ROLE_PASSWORD não tem a senha do papel."));
    }
    return password;
}

QString ErpdbCommand::passwordFromInput() {
    QString line = in_.readLine();
    if (line.endsWith(QLatin1Char('\r'))) {
        line.chop(1);
    }
    if (line.isEmpty()) {
        throw Error(QStringLiteral("Falta a senha na primeira linha da entrada padrão."));
    }
    return line;
}

int ErpdbCommand::create(const Arguments& arguments) {
    requireCount(arguments.positional, 1, 1, QStringLiteral("create"));
    const QString password = rolePassword();
    if (!ErpDatabase::isValidRolePassword(password)) {
        throw Error(QStringLiteral("TALIX_ROLE_PASSWORD deve ter 29 letras maiúsculas e dígitos; nada foi "
                                   "gravado."));
    }
    const ErpDatabase database = ErpDatabase::create(arguments.positional.at(0), password);
    out_ << QStringLiteral("Banco de dados vazio criado em ") << database.folder() << Qt::endl;
    return 0;
}

int ErpdbCommand::user(const Arguments& arguments) {
    requireCount(arguments.positional, 2, 2, QStringLiteral("user"));
    ErpDatabase database(arguments.positional.at(0));
    const QString login = arguments.positional.at(1);
    if (!ErpDatabase::isValidLogin(login)) {
        throw UsageError(QStringLiteral("\"%1\" não é um nome de usuário válido.").arg(login));
    }
    const bool existed = database.userExists(login);
    database.setUserPassword(login, passwordFromInput());
    out_ << (existed ? QStringLiteral("Senha trocada do usuário ") : QStringLiteral("Usuário incluído: "))
         << ErpDatabase::normalizedLogin(login) << Qt::endl;
    return 0;
}

int ErpdbCommand::grantOrRevoke(const Arguments& arguments, bool grant) {
    const QString verb = grant ? QStringLiteral("grant") : QStringLiteral("revoke");
    requireCount(arguments.positional, 3, std::numeric_limits<qsizetype>::max(), verb);
    QList<qint64> codes;
    for (const QString& code : arguments.positional.mid(2)) {
        codes << wholeNumber(code, QStringLiteral("O código de empresa"));
    }
    ErpDatabase database(arguments.positional.at(0));
    const QString login = arguments.positional.at(1);
    if (grant) {
        database.grant(login, codes);
    } else {
        database.revoke(login, codes);
    }
    QList<qint64> now = database.grantedCompanies(login).values();
    std::sort(now.begin(), now.end());
    QStringList texts;
    for (qint64 code : now) {
        texts << QString::number(code);
    }
    out_ << ErpDatabase::normalizedLogin(login) << QStringLiteral(" pode ver as empresas: ")
         << (texts.isEmpty() ? QStringLiteral("nenhuma") : texts.join(QStringLiteral(", "))) << Qt::endl;
    return 0;
}

int ErpdbCommand::seed(const Arguments& arguments) {
    requireCount(arguments.positional, 1, 1, QStringLiteral("seed"));
    DemoDataGenerator::Options options;
    if (arguments.options.contains(QStringLiteral("seed"))) {
        options.seed =
            static_cast<quint64>(wholeNumber(arguments.options.value(QStringLiteral("seed")), "--seed"));
    }
    if (arguments.options.contains(QStringLiteral("carcasses"))) {
        options.carcasses = wholeNumber(arguments.options.value(QStringLiteral("carcasses")), "--carcasses");
    }
    if (arguments.options.contains(QStringLiteral("from"))) {
        options.from = displayDate(arguments.options.value(QStringLiteral("from")), "--from");
    }
    if (arguments.options.contains(QStringLiteral("to"))) {
        options.to = displayDate(arguments.options.value(QStringLiteral("to")), "--to");
    }
    const DemoDataGenerator generator(options);
    const ErpDatabase database(arguments.positional.at(0));
    QElapsedTimer timer;
    timer.start();
    const DemoDataGenerator::Summary summary = generator.seed(database);
    out_ << QStringLiteral("Dados de demonstração gravados em ") << database.folder() << ": "
         << summary.companies << QStringLiteral(" empresas, ") << summary.producers
         << QStringLiteral(" produtores, ") << summary.properties << QStringLiteral(" propriedades, ")
         << summary.lots << QStringLiteral(" lotes, ") << summary.carcasses << QStringLiteral(" carcaças em ")
         << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
    return 0;
}

int ErpdbCommand::sampleList(const Arguments& arguments) {
    requireCount(arguments.positional, 2, 2, QStringLiteral("sample-list"));
    for (const char* option : {"from", "to"}) {
        if (!arguments.options.contains(QString::fromLatin1(option))) {
            throw UsageError(
                QStringLiteral("--%1 dd/mm/aaaa é obrigatório.\n%2")
                    .arg(QString::fromLatin1(option), verbHelp.value(QStringLiteral("sample-list"))));
        }
    }
    const QDate from = displayDate(arguments.options.value(QStringLiteral("from")), "--from");
    const QDate to = displayDate(arguments.options.value(QStringLiteral("to")), "--to");
    const ErpDatabase database(arguments.positional.at(0));
    const QString file = arguments.positional.at(1);
    const SampleRestrictionList::Summary summary = SampleRestrictionList::write(database, file, from, to);
    out_ << "Lista de exemplo gravada em " << file << ": " << summary.entries << " linhas, de "
         << summary.suppliers << " fornecedores do período" << Qt::endl;
    return 0;
}

int ErpdbCommand::sql(const Arguments& arguments) {
    requireCount(arguments.positional, 2, 2, QStringLiteral("sql"));
    if (!arguments.options.contains(QStringLiteral("user"))) {
        throw UsageError(QStringLiteral("\"sql\" precisa de --user LOGIN.\n") +
                         verbHelp.value(QStringLiteral("sql")));
    }
    db::BoundValues parameters;
    const QStringList assignments = arguments.options.values(QStringLiteral("param"));
    for (auto it = assignments.crbegin(); it != assignments.crend(); ++it) { // values() lists the last first
        parameters.push_back(boundParameter(*it));
    }
    session::ConnectionParameters connectionParameters;
    connectionParameters.database =
        session::ConnectionParameters::embeddedDatabase(ErpDatabase(arguments.positional.at(0)).folder());
    connectionParameters.userName = arguments.options.value(QStringLiteral("user"));
    const QString role = rolePassword();
    double company = 0;
    if (arguments.options.contains(QStringLiteral("company"))) {
        company =
            static_cast<double>(wholeNumber(arguments.options.value(QStringLiteral("company")), "--company"));
    }
    connectionParameters.defaultCompany = QString::number(company, 'f', 0);
    connectionParameters.password = passwordFromInput();

    const auto connection = session::SessionScope::openConnection(connectionParameters, role);
    const QString statement = arguments.positional.at(1);
    if (runsWithoutRows(statement)) {
        connection->execute(statement, parameters);
        return 0;
    }
    const db::ResultSet rows = connection->select(statement, parameters);
    QStringList header;
    for (const db::Column& column : rows.columns()) {
        header << column.name;
    }
    out_ << db::CsvText::line(header);
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < rows.columnCount(); ++column) {
            cells << db::CsvText::cell(rows.value(row, column), db::CsvText::Dates::Storage);
        }
        out_ << db::CsvText::line(cells);
    }
    out_.flush();
    return 0;
}

int ErpdbCommand::translate(const Arguments& arguments) {
    requireCount(arguments.positional, 1, 1, QStringLiteral("translate"));
    out_ << db::EmbeddedEngine::translate(arguments.positional.at(0), *ErpCatalog::instance()) << Qt::endl;
    return 0;
}

} // namespace r208::erpdb
