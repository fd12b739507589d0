/*
 * Maps the font family a report asks for to one for this machine and builds a QFont from it. Both
 * methods go through resolveFamily(), which remembers its answer per family name for the life of
 * the process, so a font installed after the first lookup of its name goes unnoticed until a
 * restart.
 */
#include "platform/report/ReportFont.h"

#include <QFontDatabase>
#include <QHash>

namespace r208::report {

namespace {

QString standIn(const QString& family) {
    static const QHash<QString, QString> standIns{
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    // Keys are lower case, so ARIAL finds the same entry as Arial; a family without an entry comes
    // back unchanged.
    return standIns.value(family.toLower(), family);
}

QString resolveFamily(const QString& family) {
    static QHash<QString, QString> resolved;
    auto found = resolved.constFind(family);
    if (found != resolved.constEnd()) {
        return *found;
    }
    const QString result = QFontDatabase::hasFamily(family) ? family : standIn(family);
    resolved.insert(family, result);
    return result;
}

} // namespace

QString ReportFont::resolvedFamily() const {
    return resolveFamily(family);
}

QFont ReportFont::toQFont(double pointSizeOnDevice) const {
    QFont font(resolvedFamily());
    font.setPointSizeF(pointSizeOnDevice);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

} // namespace r208::report
