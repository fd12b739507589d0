#include "session/GridStyleRepository.h"

namespace r208::session {

namespace {

constexpr quint32 white = 16777215;
constexpr quint32 black = 0;
constexpr quint32 darkBlue = 6956042;
constexpr quint32 buttonFace = 13160660;

struct ElementStyle {
    const char* element;
    quint32 color;
    std::optional<quint32> textColor;
    const char* font;
    int pixels;
};

// Shared by both sheets; BandHeader only in the banded sheet.
const ElementStyle sheetElements[] = {
    {"Content", white, black, "Verdana", 11},          {"ContentEven", 15593713, black, "Verdana", 11},
    {"ContentOdd", white, black, "Verdana", 11},       {"Inactive", darkBlue, white, "Verdana", 11},
    {"Selection", darkBlue, white, "Verdana", 11},     {"Footer", buttonFace, black, "Verdana", 11},
    {"Group", 8421504, buttonFace, "Verdana", 11},     {"GroupByBox", 10841658, white, "Verdana", 11},
    {"Header", 12377822, std::nullopt, "Verdana", 11}, {"Indicator", buttonFace, black, "Verdana", 11},
    {"Preview", white, darkBlue, "Verdana", 11},
};
const ElementStyle bandHeader = {"BandHeader", buttonFace, black, "Tahoma", 13};

constexpr int totalStyles = 23;

} // namespace

GridStyleRepository::GridStyleRepository() {
    GridStyleSheet table{QStringLiteral("Default"), QStringLiteral("Windows Standard"), {}};
    GridStyleSheet banded{QStringLiteral("Default2"), QStringLiteral("Windows Standard"), {}};
    auto addStyle = [this](const ElementStyle& e) {
        const QString name = QStringLiteral("cxStyle%1").arg(styles_.size() + 1);
        styles_.append({name, e.color, e.textColor, QString::fromLatin1(e.font), e.pixels});
        return name;
    };
    for (const ElementStyle& e : sheetElements) {
        const QString name = addStyle(e);
        table.elements.append({QString::fromLatin1(e.element), name});
        banded.elements.append({QString::fromLatin1(e.element), name});
    }
    banded.elements.append({QString::fromLatin1(bandHeader.element), addStyle(bandHeader)});
    // The remaining styles of the repository belong to no sheet.
    while (styles_.size() < totalStyles) {
        addStyle({"", white, black, "Verdana", 11});
    }
    sheets_ = {table, banded};
}

const GridStyleSheet* GridStyleRepository::sheet(const QString& name) const {
    for (const GridStyleSheet& s : sheets_) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

const GridStyle* GridStyleRepository::style(const QString& name) const {
    for (const GridStyle& s : styles_) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

const GridStyle* GridStyleRepository::styleFor(const QString& sheetName, const QString& element) const {
    const GridStyleSheet* s = sheet(sheetName);
    if (!s) {
        return nullptr;
    }
    for (const auto& [elementName, styleName] : s->elements) {
        if (elementName == element) {
            return style(styleName);
        }
    }
    return nullptr;
}

} // namespace r208::session
