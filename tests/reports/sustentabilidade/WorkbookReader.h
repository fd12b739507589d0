#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads back what a test needs of an XLSX file: its parts out of the zip container, each
// sheet's cells with their type, value, formula and number format, the frozen panes and the
// auto-filter. Small and strict: anything unexpected fails the read.
class WorkbookReader {
public:
    struct Cell {
        QString type; // "n" number, "str" text, "f" formula
        QString text; // the text, or the number as written in the file
        double number = 0;
        QString formula;
        QString numberFormat; // "General" when the cell has none
    };

    struct Sheet {
        QMap<QString, Cell> cells; // by reference, "A1"
        QString frozenTopLeftCell; // the first cell below and right of the frozen panes
        QString autoFilter;        // the filter's range, "A2:M10"
        QMap<int, double> widths;  // by column, from 1
        int lastRow = 0;

        bool has(const QString& reference) const { return cells.contains(reference); }
        const Cell& at(const QString& reference) const;
        QString text(const QString& reference) const { return at(reference).text; }
    };

    // Raises std::runtime_error when the file is no workbook this reader understands.
    explicit WorkbookReader(const QString& fileName);

    QStringList sheetNames() const { return sheetNames_; }
    Sheet sheet(const QString& name) const;
    QByteArray part(const QString& name) const;

private:
    void readContainer(const QByteArray& zip);
    void readSharedStrings();
    void readNumberFormats();

    QMap<QString, QByteArray> parts_;
    QStringList sheetNames_;
    QStringList sharedStrings_;
    QStringList cellFormats_; // number format of each cell style, by style index
};
