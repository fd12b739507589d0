#pragma once

#include <QByteArray>
#include <QString>

namespace r208 {

// The system's 8-bit ("ANSI") code page, in which hosts pass texts and log files are
// written. On Windows it is the process's active code page; elsewhere it is Windows-1252,
// the code page the ERP's hosts use.
class SystemCodePage {
public:
    static QString decode(const QByteArray& bytes);
    static QString decode(const char* text); // null counts as an empty text
    // Characters the code page cannot hold become '?'.
    static QByteArray encode(const QString& text);
};

} // namespace r208
