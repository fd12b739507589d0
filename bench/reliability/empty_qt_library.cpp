// The reference for the module's load time: a shared library that links the same Qt modules
// and does nothing else. Its one function only touches a symbol of each, so that every one
// of them is loaded with it.
#include <QApplication>
#include <QPrinterInfo>
#include <QSqlDatabase>

extern "C" __attribute__((visibility("default"))) int EmptyEntry() {
    const void* const used[] = {reinterpret_cast<const void*>(&QApplication::beep),
                                reinterpret_cast<const void*>(&QPrinterInfo::defaultPrinterName),
                                reinterpret_cast<const void*>(&QSqlDatabase::drivers)};
    return used[0] && used[1] && used[2] ? 0 : 1;
}
