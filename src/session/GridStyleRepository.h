#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace r208::session {

// One grid style: fill colour, text colour (when set) and font. Colours are numbers with
// red in the low byte, then green, then blue.
struct GridStyle {
    QString name;
    quint32 color = 0;
    std::optional<quint32> textColor;
    QString fontName;
    int fontPixelHeight = 0;
};

// A style sheet assigns styles to the grid's elements by element name.
struct GridStyleSheet {
    QString name;
    QString caption;
    QList<QPair<QString, QString>> elements; // element -> style name
};

// The session's grid-style repository, kept as plain data.
class GridStyleRepository {
public:
    GridStyleRepository();
    const QList<GridStyle>& styles() const { return styles_; }
    const QList<GridStyleSheet>& sheets() const { return sheets_; }
    const GridStyleSheet* sheet(const QString& name) const;
    const GridStyle* style(const QString& name) const;
    // The style that a sheet gives an element, or null.
    const GridStyle* styleFor(const QString& sheetName, const QString& element) const;

private:
    QList<GridStyle> styles_;
    QList<GridStyleSheet> sheets_;
};

} // namespace r208::session
