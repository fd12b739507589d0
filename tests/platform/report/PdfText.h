#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

// The words of a PDF as `pdftotext -bbox` reads them back, positions in millimetres.
struct PdfWord {
    int page = 0; // counting from 1
    QString text;
    QRectF box;
};

// What a command-line tool (pdftotext, pdfinfo, pdffonts, qpdf…) prints; when it fails or
// exits with a status other than 0, a line in angle brackets saying so, which no check
// expecting the tool's own output will accept.
QString toolOutput(const QString& program, const QStringList& arguments);

// Throws when pdftotext fails.
std::vector<PdfWord> readPdfWords(const QString& pdfFile);
int pdfPageCount(const QString& pdfFile);
