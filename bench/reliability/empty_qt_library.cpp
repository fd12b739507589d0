// The reference for the module's load time: a shared library that links what the module
// links (Qt Widgets, Print Support and Sql over Qt Gui and Core, SQLite, OpenSSL's crypto
// library) and really calls into each one, so that no linker option can drop any of them and
// the loader maps and binds them all as it does for the module.
#include <QAbstractPrintDialog>
#include <QColor>
#include <QSqlDatabase>
#include <QWidget>

#include <openssl/crypto.h>
#include <sqlite3.h>

extern "C" __attribute__((visibility("default"))) int EmptyEntry() {
    const bool widgets = QWidget::staticMetaObject.methodCount() > 0;
    const bool printSupport = QAbstractPrintDialog::staticMetaObject.methodCount() > 0;
    const bool sql = !QSqlDatabase::contains(QStringLiteral("EmptyEntry"));
    const bool gui = QColor::fromRgb(10, 20, 30).name() == QStringLiteral("#0a141e");
    const bool sqlite = sqlite3_libversion_number() >= 3000000;
    const bool openssl = OpenSSL_version_num() != 0;
    return widgets && printSupport && sql && gui && sqlite && openssl ? 0 : 1;
}
