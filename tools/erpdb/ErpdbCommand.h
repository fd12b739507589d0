#pragma once

#include <QMultiMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace r208::erpdb {

// The administrator's command for an embedded ERP database folder: create, user, grant,
// revoke, seed, sql and translate. Passwords never come from the command line: the role
// password from TALIX_ROLE_PASSWORD, a user's password from the first line of standard input.
class ErpdbCommand {
public:
    ErpdbCommand(QTextStream& in, QTextStream& out, QTextStream& err);

    // Runs one verb (arguments without the program name). 0 on success, 1 when the work
    // failed, 2 when the command line is wrong; every failure prints a message.
    int run(const QStringList& arguments);

private:
    struct Arguments {
        QStringList positional;
        QMultiMap<QString, QString> options;
        bool help = false;
    };

    Arguments parse(const QStringList& arguments, const QStringList& valueOptions) const;
    int dispatch(const QString& verb, const QStringList& arguments);

    int create(const Arguments& arguments);
    int user(const Arguments& arguments);
    int grantOrRevoke(const Arguments& arguments, bool grant);
    int seed(const Arguments& arguments);
    int sql(const Arguments& arguments);
    int sampleList(const Arguments& arguments);
    int translate(const Arguments& arguments);

    QString rolePassword() const;
    QString passwordFromInput();

    QTextStream& in_;
    QTextStream& out_;
    QTextStream& err_;
};

} // namespace r208::erpdb
