#pragma once

#include "platform/db/Connection.h"
#include "session/GridStyleRepository.h"
#include "session/ImageList.h"

#include <QObject>
#include <QString>

namespace r208::session {

// The session data module: the one holder of database connections. Its primary
// connection DBXConnection carries every statement of the module; each open of it runs the
// session setup (role, language parameters, default company).
class TGlobal_Library : public QObject {
    Q_OBJECT
public:
    explicit TGlobal_Library(QObject* owner = nullptr);
    ~TGlobal_Library() override;

    // Components, in declaration order.
    GridStyleRepository Main_StyleRepository;
    db::Connection SQLconectionThreads;
    ImageList ImageListPneus;
    ImageList ImageListVeiculos;
    db::Connection DBXConnection;

    void FormCreate();
    void DBXConnectionAfterConnect(db::Connection& connection);
    void SQLconectionThreadsBeforeConnect(db::Connection& connection);
    void SQLconectionThreadsAfterConnect(db::Connection& connection);
    void SetEmpresa(double codigo_empresa);
    void SaveLog(const QString& msg, const QString& Nome);

    // The session setup on a connection that has just opened.
    static void runSessionSetup(db::Connection& connection);
    // "DEFAULT COMPANY" under the module's number format; empty, not a number or out of the
    // company codes' range gives 0.
    static double defaultCompany(const db::Connection& connection);
    // Runs the company statement through a temporary statement object; a company that is
    // not a finite number, or lies outside the company codes' range, is refused before
    // anything runs.
    static void setCompany(db::Connection& connection, double company);
    // Company codes are 32-bit signed integers, as the current-company routine gives them.
    static bool isCompanyCodeInRange(double company);

    // The module's primary connection through the module-wide reference; raises a
    // DatabaseError saying the module's connection is closed when the session data module
    // does not exist (after LibExit).
    static db::Connection& primaryConnection();
};

// Module-wide reference set by the load-time block and cleared by LibExit.
extern TGlobal_Library* Global_Library;

} // namespace r208::session
