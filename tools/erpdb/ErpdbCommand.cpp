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
    "Usage: erpdb VERB [ARGUMENTS]\n"
    "Administers an embedded ERP database: a folder with one SQLite file per schema.\n"
    "\n"
    "Verbs:\n"
    "  create DIR                  creates a new, empty database\n"
    "  user DIR LOGIN              adds a user or changes its password\n"
    "  grant DIR LOGIN CODE...     lets a user see companies\n"
    "  revoke DIR LOGIN CODE...    takes companies away from a user\n"
    "  seed DIR [OPTIONS]          fills the database with demo data\n"
    "  sql DIR --user LOGIN [OPTIONS] STATEMENT\n"
    "                              runs one statement as the module does and prints its rows as CSV\n"
    "  translate STATEMENT         prints the SQLite text that the engine runs for a statement\n"
    "  sample-list DIR FILE --from dd/mm/yyyy --to dd/mm/yyyy\n"
    "                              grava uma lista de restrição de exemplo com fornecedores do período\n"
    "\n"
    "Passwords are never given on the command line: the role password comes from the\n"
    "environment variable TALIX_ROLE_PASSWORD, a user's password from the first line of\n"
    "standard input.\n"
    "\"erpdb VERB --help\" describes one verb.\n");

const QMap<QString, QString> verbHelp{
    {QStringLiteral("create"),
     QStringLiteral("Usage: erpdb create DIR\n"
                    "Creates a new, empty database in DIR (created when missing). Refuses a folder that\n"
                    "already holds a database. The role password of TALIX_USER is read from the\n"
                    "environment variable TALIX_ROLE_PASSWORD: 29 upper-case letters and digits, the first a "
                    "letter.\n")},
    {QStringLiteral("user"),
     QStringLiteral("Usage: erpdb user DIR LOGIN\n"
                    "Adds the user LOGIN, or changes its password. The password is the first line of\n"
                    "standard input. Only a salted hash of it is stored.\n")},
    {QStringLiteral("grant"),
     QStringLiteral("Usage: erpdb grant DIR LOGIN CODE...\n"
                    "Lets the user see the companies with these codes (whole numbers).\n")},
    {QStringLiteral("revoke"),
     QStringLiteral("Usage: erpdb revoke DIR LOGIN CODE...\n"
                    "Takes the companies with these codes away from the user. Every code must have\n"
                    "been granted; otherwise nothing changes.\n")},
    {QStringLiteral("seed"),
     QStringLiteral("Usage: erpdb seed DIR [--seed N] [--carcasses N] [--from dd/mm/yyyy] [--to dd/mm/yyyy]\n"
                    "Replaces the data of every table (users, role and grants stay) with demo data:\n"
                    "four companies, production lines, about 300 producers with their rural\n"
                    "properties, and slaughter lots with N carcasses (default 20000) spread over the\n"
                    "days from --from to --to (default 01/01/2026 to 31/12/2026). The same arguments\n"
                    "give the same rows; --seed (default 1) chooses another set.\n")},
    {QStringLiteral("sql"),
     QStringLiteral("Usage: erpdb sql DIR --user LOGIN [--company N] [--param NAME=VALUE]... STATEMENT\n"
                    "Opens a session as the module does (logon, role, language settings, company N,\n"
                    "default 0), runs one Oracle-dialect statement and prints its rows as CSV with a\n"
                    "header line. The user's password is the first line of standard input, the role\n"
                    "password comes from TALIX_ROLE_PASSWORD. A VALUE of the form dd/mm/yyyy\n"
                    "[hh:mm:ss] is bound as a date, a number as a floating-point number, anything else\n"
                    "as text; \"text:VALUE\" binds VALUE as text whatever it looks like.\n")},
    {QStringLiteral("sample-list"),
     QStringLiteral(
         "Uso: erpdb sample-list DIR ARQUIVO --from dd/mm/aaaa --to dd/mm/aaaa\n"
         "Grava em ARQUIVO uma pequena lista de restrição (CSV com ';' e marca de ordem de bytes)\n"
         "feita dos fornecedores dos lotes abatidos no período, com uma entrada para cada regra\n"
         "de comparação: CPF completo, CNPJ, CPF mascarado com o nome do produtor, CPF mascarado\n"
         "com outro nome (não corresponde a ninguém), CAR sem pontos em minúsculas, uma entrada\n"
         "datada depois do período e uma linha sem documento nem CAR. r208 --lista ARQUIVO a usa.\n")},
    {QStringLiteral("translate"),
     QStringLiteral("Usage: erpdb translate STATEMENT\n"
                    "Prints the SQLite text that the embedded engine runs for an Oracle-dialect\n"
                    "statement, with the ERP's routines.\n")},
};

const QStringList verbs{QStringLiteral("create"),    QStringLiteral("user"),       QStringLiteral("grant"),
                        QStringLiteral("revoke"),    QStringLiteral("seed"),       QStringLiteral("sql"),
                        QStringLiteral("translate"), QStringLiteral("sample-list")};

void requireCount(const QStringList& positional, qsizetype minimum, qsizetype maximum, const QString& verb) {
    if (positional.size() < minimum || positional.size() > maximum) {
        throw UsageError(
            QStringLiteral("Wrong number of arguments for \"%1\".\n%2").arg(verb, verbHelp.value(verb)));
    }
}

qint64 wholeNumber(const QString& text, const QString& what) {
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok) {
        throw UsageError(QStringLiteral("%1 must be a whole number, not \"%2\".").arg(what, text));
    }
    return number;
}

QDate displayDate(const QString& text, const QString& what) {
    const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid()) {
        throw UsageError(QStringLiteral("%1 must be a date written dd/mm/yyyy, not \"%2\".").arg(what, text));
    }
    return date;
}

db::BoundValue boundParameter(const QString& assignment) {
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    if (equals <= 0) {
        throw UsageError(QStringLiteral("A parameter is written NAME=VALUE, not \"%1\".").arg(assignment));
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
            throw UsageError(QStringLiteral("No verb given.\n") + generalHelp);
        }
        const QString verb = arguments.first();
        if (verb == QLatin1String("--help") || verb == QLatin1String("-h") || verb == QLatin1String("help")) {
            out_ << generalHelp;
            return 0;
        }
        if (!verbs.contains(verb)) {
            throw UsageError(QStringLiteral("Unknown verb \"%1\".\n").arg(verb) + generalHelp);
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
        throw UsageError(unknown.isEmpty() ? parser.errorText()
                                           : QStringLiteral("Unknown option \"--%1\".").arg(unknown.first()));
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
        throw Error(QStringLiteral("The environment variable TALIX_ROLE_PASSWORD holds no role password."));
    }
    return password;
}

QString ErpdbCommand::passwordFromInput() {
    QString line = in_.readLine();
    if (line.endsWith(QLatin1Char('\r'))) {
        line.chop(1);
    }
    if (line.isEmpty()) {
        throw Error(QStringLiteral("No password on the first line of standard input."));
    }
    return line;
}

int ErpdbCommand::create(const Arguments& arguments) {
    requireCount(arguments.positional, 1, 1, QStringLiteral("create"));
    const QString password = rolePassword();
    if (!ErpDatabase::isValidRolePassword(password)) {
        throw Error(
            QStringLiteral("TALIX_ROLE_PASSWORD must be 29 upper-case letters and digits; nothing was "
                           "written."));
    }
    const ErpDatabase database = ErpDatabase::create(arguments.positional.at(0), password);
    out_ << "Created an empty database in " << database.folder() << Qt::endl;
    return 0;
}

int ErpdbCommand::user(const Arguments& arguments) {
    requireCount(arguments.positional, 2, 2, QStringLiteral("user"));
    ErpDatabase database(arguments.positional.at(0));
    const QString login = arguments.positional.at(1);
    if (!ErpDatabase::isValidLogin(login)) {
        throw UsageError(QStringLiteral("\"%1\" is no valid user name.").arg(login));
    }
    const bool existed = database.userExists(login);
    database.setUserPassword(login, passwordFromInput());
    out_ << (existed ? "Changed the password of " : "Added user ") << ErpDatabase::normalizedLogin(login)
         << Qt::endl;
    return 0;
}

int ErpdbCommand::grantOrRevoke(const Arguments& arguments, bool grant) {
    const QString verb = grant ? QStringLiteral("grant") : QStringLiteral("revoke");
    requireCount(arguments.positional, 3, std::numeric_limits<qsizetype>::max(), verb);
    QList<qint64> codes;
    for (const QString& code : arguments.positional.mid(2)) {
        codes << wholeNumber(code, QStringLiteral("A company code"));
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
    out_ << ErpDatabase::normalizedLogin(login) << " may see companies: "
         << (texts.isEmpty() ? QStringLiteral("none") : texts.join(QStringLiteral(", "))) << Qt::endl;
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
    out_ << "Seeded " << database.folder() << ": " << summary.companies << " companies, " << summary.producers
         << " producers, " << summary.properties << " properties, " << summary.lots << " lots, "
         << summary.carcasses << " carcasses in " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s"
         << Qt::endl;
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
        throw UsageError(QStringLiteral("\"sql\" needs --user LOGIN.\n") +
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
