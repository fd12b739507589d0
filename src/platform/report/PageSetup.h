#pragma once

#include "platform/report/Units.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

namespace r208::report {

// The report's paper and printer settings. Margins are in micrometres.
struct PageSetup {
    QPageSize::PageSizeId paperSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    Micrometres marginLeft = 6350;
    Micrometres marginTop = 6350;
    Micrometres marginRight = 6350;
    Micrometres marginBottom = 6350;
    QString printerName; // empty: the system's default printer
    QString binName;     // empty: the printer's default bin
    QString jobName = QStringLiteral("Report");

    Micrometres paperWidth() const;
    Micrometres paperHeight() const;
    Micrometres printableWidth() const { return paperWidth() - marginLeft - marginRight; }
    Micrometres printableHeight() const { return paperHeight() - marginTop - marginBottom; }
    // The whole paper, no margins: pages carry their margins in their own coordinates.
    QPageLayout fullPageLayout() const;
};

} // namespace r208::report
