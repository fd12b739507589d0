#pragma once

#include "platform/report/PdfFont.h"
#include "platform/report/PdfObjectWriter.h"
#include "platform/report/PdfTextLayer.h"

#include <QByteArray>
#include <QImage>
#include <QRawFont>
#include <QSize>
#include <QString>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class QIODevice;

namespace r208::report {

// A PDF document written page by page: each page's content goes to the file when the page
// is added; the faces, the resources all pages share, the page tree and the document's
// information follow in finish(). Pages are all of one size, drawn in device pixels of
// the given resolution from the paper's top-left corner.
class PdfDocumentWriter {
public:
    // A raw font as a page uses it: the face it draws from and what that face lacks of it.
    struct FontUse {
        QRawFont font;
        PdfFont* face = nullptr;
        bool emboldened = false; // bold asked of a face that is not
        bool slanted = false;    // italic asked of a face that is not
    };

    PdfDocumentWriter(QIODevice& output, QSize pagePoints, int dpi);

    const FontUse& font(const QRawFont& font);
    // The resource name of the document's image at imageIndex, written on first use.
    QByteArray image(int imageIndex, const QImage& image);
    // The face of the document's invisible text, made on first use.
    PdfTextLayer& textLayer();
    // The resource name of a graphics state painting with that opacity (0 to 255).
    QByteArray opacity(int alpha);
    // What each page's content starts with: device pixels into PDF points.
    QByteArray pageTransform() const;
    int dpi() const noexcept { return dpi_; }

    void addPage(const QByteArray& content);
    void finish(const QString& title, const QString& creator);

private:
    PdfFont* faceOf(const QRawFont& font);
    QByteArray resources() const;
    int writeImage(const QImage& image);

    PdfObjectWriter objects_;
    QSize pagePoints_;
    int dpi_;
    int catalog_;
    int pageTree_;
    int resources_;
    std::deque<FontUse> fontUses_; // handed out by reference: a deque keeps them in place
    std::map<QByteArray, std::unique_ptr<PdfFont>> faces_;
    std::unique_ptr<PdfTextLayer> textLayer_;
    std::map<int, int> images_;  // document image index -> object
    std::map<int, int> opacity_; // alpha -> object
    std::vector<int> contents_;
};

} // namespace r208::report
