// Builds and links the data layer and prints what it can reach; used by the demo until the host lands.
#include "platform/db/QtSqlEngine.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString driver = r208::db::QtSqlEngine::availableOracleDriver();
    out << "R208 module build is working.\n"
        << "Oracle driver: " << (driver.isEmpty() ? QStringLiteral("none installed") : driver) << "\n";
    return 0;
}
