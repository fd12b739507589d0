#pragma once

#include <QRectF>
#include <QString>
#include <vector>

// The words of a PDF as `pdftotext -bbox` reads them back, positions in millimetres.
struct PdfWord {
    int page = 0; // counting from 1
    QString text;
    QRectF box;
};

// Throws when pdftotext fails.
std::vector<PdfWord> readPdfWords(const QString& pdfFile);
int pdfPageCount(const QString& pdfFile);
