#pragma once

#include <QString>

namespace r208::sustentabilidade {

// Reads a workbook just written back and makes sure every part of it is whole. The workbook
// library keeps each part in a temporary file before packing it and does not look at what
// writing those files returns: on a disk that fills up (or a file size limit) a part is cut
// short, yet packed with a matching checksum and the close reports success. Each packed
// part must unpack to its recorded size and checksum, and each XML part must end with the
// closing tag of its root element.
class WorkbookPackageCheck {
public:
    // Raises IoError naming shownName (the name the user knows the file by) when fileName
    // is not a whole workbook.
    static void verify(const QString& fileName, const QString& shownName);
};

} // namespace r208::sustentabilidade
