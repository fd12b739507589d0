#!/usr/bin/python3
"""The same 13-column table as bench_report_engine, drawn by ReportLab's platypus Table.

usage: reportlab_table.py [--paragraphs] CELLS.tsv OUT.pdf

--paragraphs: the columns our report word-wraps (Filial, Pecuarista, Propriedade Rural,
Cidade) are wrapping paragraphs and each row is as tall as its tallest cell (at least the
fixed height), as in our report; without it every cell is one line in a fixed-height row.
"""
import sys
import time

from xml.sax.saxutils import escape

from reportlab.lib import colors
from reportlab.lib.styles import ParagraphStyle
from reportlab.lib.pagesizes import A4, landscape
from reportlab.lib.units import mm
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.platypus import Paragraph, SimpleDocTemplate, Table, TableStyle

FONT_DIR = "/usr/share/fonts/truetype/liberation/"
RULES = [0.000, 20.108, 46.981, 109.611, 137.084, 166.945, 190.744,
         202.141, 214.288, 228.311, 242.357, 254.630, 266.586, 284.035]
CAPTIONS = ["Filial", "CPF/CNPJ", "CAR", "Pecuarista", "Propriedade Rural", "Cidade", "Estado",
            "Vaca", "Novilha", "Novilho", "Touro", "Total", "Data Abate"]
ALIGN = ["LEFT"] * 6 + ["CENTER"] + ["RIGHT"] * 5 + ["CENTER"]
WRAPPING = (0, 3, 4, 5)
ROW_HEIGHT = 4.233 * mm


def main():
    args = sys.argv[1:]
    paragraphs = bool(args) and args[0] == "--paragraphs"
    if paragraphs:
        args = args[1:]
    cells_file, out = args[0], args[1]
    start = time.perf_counter()
    pdfmetrics.registerFont(TTFont("LiberationSans", FONT_DIR + "LiberationSans-Regular.ttf"))
    pdfmetrics.registerFont(TTFont("LiberationSans-Bold", FONT_DIR + "LiberationSans-Bold.ttf"))
    with open(cells_file, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f]
    if paragraphs:
        # Liberation Sans' line spacing at 7 points, as our measurer gives it.
        style = ParagraphStyle("cell", fontName="LiberationSans", fontSize=7, leading=8.05)
        for row in rows:
            for i in WRAPPING:
                row[i] = Paragraph(escape(row[i]), style)
    widths = [(RULES[i + 1] - RULES[i]) * mm for i in range(13)]
    style = [
        ("FONT", (0, 0), (-1, 0), "LiberationSans-Bold", 8),
        ("FONT", (0, 1), (-1, -1), "LiberationSans", 7),
        ("FONT", (2, 1), (2, -1), "LiberationSans", 6),
        ("BOX", (0, 0), (-1, 0), 0.5, colors.black),
        ("INNERGRID", (0, 0), (-1, 0), 0.5, colors.black),
        ("LINEBEFORE", (0, 1), (-1, -1), 0.75, colors.black),
        ("LINEAFTER", (-1, 1), (-1, -1), 0.75, colors.black),
        ("LINEBELOW", (0, -1), (-1, -1), 0.75, colors.black),
        ("TOPPADDING", (0, 0), (-1, -1), 0.5),
        ("BOTTOMPADDING", (0, 0), (-1, -1), 0.5),
    ]
    for i, align in enumerate(ALIGN):
        style.append(("ALIGN", (i, 0), (i, -1), align))
    if paragraphs:
        table = Table([CAPTIONS] + rows, colWidths=widths, minRowHeights=[ROW_HEIGHT] * (len(rows) + 1),
                      repeatRows=1)
    else:
        table = Table([CAPTIONS] + rows, colWidths=widths, rowHeights=ROW_HEIGHT, repeatRows=1)
    table.setStyle(TableStyle(style))
    margin = 6.35 * mm
    doc = SimpleDocTemplate(out, pagesize=landscape(A4), leftMargin=margin, rightMargin=margin,
                            topMargin=margin + 6.9 * mm, bottomMargin=margin + 5.027 * mm,
                            title="Report")
    doc.build([table])
    name = "reportlab-paragraphs" if paragraphs else "reportlab"
    seconds = time.perf_counter() - start
    print("%s rows=%d pages=%d seconds=%.3f" % (name, len(rows), doc.page, seconds))


if __name__ == "__main__":
    main()
