// The floor for the PDF export benchmark: the same 13-column ruled table as
// bench_report_engine, written straight to PDF with libharu (no layout engine, no paint
// engine): one text object per page, each cell placed by hand with its alignment, the
// rules as filled strips per row, Liberation Sans embedded, streams compressed.
//
//   bench_pdf_floor CELLS.tsv OUT.pdf      (cells as bench_report_engine csv writes them)
//
// Prints "floor rows=N pages=N seconds=S", the time from reading the cells to the saved file.

#include <hpdf.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Lengths are in millimetres, measured inside the margins, until x(), y() or pointsPerMillimetre
// turns them into PDF points, of which there are 72 to an inch of 25.4 mm. The paper is A4
// landscape.
constexpr int columnCount = 13;
constexpr double pointsPerMillimetre = 72 / 25.4;
constexpr double margin = 6.35;
constexpr double rowHeight = 4.233;
constexpr double headerHeight = 12.0;
constexpr double footerHeight = 5.027;
constexpr double paperWidth = 297;
constexpr double paperHeight = 210;

enum class Align { Left, Centre, Right };

struct ColumnSpec {
    const char* caption;
    double left; // text box, millimetres inside the margins
    double width;
    Align align;
    // Used for the body cells only; the captions are all set at 8 points.
    double pointSize;
};

const ColumnSpec columns[columnCount] = {
    {"Filial", 1.322, 17.153, Align::Left, 7},
    {"CPF/CNPJ", 21.339, 24.077, Align::Left, 7},
    {"CAR", 48.040, 60.605, Align::Left, 6},
    {"Pecuarista", 110.980, 25.642, Align::Left, 7},
    {"Propriedade Rural", 138.009, 28.298, Align::Left, 7},
    {"Cidade", 168.632, 21.422, Align::Left, 7},
    {"Estado", 191.559, 10.320, Align::Centre, 7},
    {"Vaca", 203.178, 9.523, Align::Right, 7},
    {"Novilha", 215.346, 12.703, Align::Right, 7},
    {"Novilho", 229.103, 12.968, Align::Right, 7},
    {"Touro", 243.659, 10.053, Align::Right, 7},
    {"Total", 255.954, 10.053, Align::Right, 7},
    {"Data Abate", 268.834, 14.558, Align::Centre, 7},
};
// Left edges of the vertical rules, one more than there are columns: column i lies between
// rules[i] and rules[i + 1]. The text boxes above must stay inside them, as Filial does, running
// from 1.322 to 18.475 between 0 and 20.108.
const double rules[columnCount + 1] = {0.000,   20.108,  46.981,  109.611, 137.084, 166.945, 190.744,
                                       202.141, 214.288, 228.311, 242.357, 254.630, 266.586, 284.035};

// The cells are UTF-8; the fonts use WinAnsiEncoding, whose first 256 code points are
// Latin-1 for every character the table holds.
std::string toLatin1(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            // Joins five bits of the first byte with six of the second, stepping i onto the
            // second. For "ã", C3 A3 gives 3 * 64 + 35 = 227, or E3 in Latin-1. Code points from
            // 256 up become a question mark.
            const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
            out += code < 256 ? static_cast<char>(code) : '?';
        } else {
            // A longer sequence gives a single question mark, because its continuation bytes are
            // skipped: the three bytes of "€" become one character, not three.
            out += '?';
            while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
                ++i;
            }
        }
    }
    return out;
}

std::vector<std::vector<std::string>> readCells(const char* fileName) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(fileName);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            // On the last cell tab is npos, so the length is larger than what is left, and
            // substr() stops at the end of the line.
            cells.push_back(toLatin1(line.substr(start, tab - start)));
            if (tab == std::string::npos) {
                break;
            }
            start = tab + 1;
        }
        // Pads short lines with empty cells and drops surplus ones. drawPage() indexes all 13
        // columns of every row without a check and depends on this.
        cells.resize(columnCount);
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Only carries the handles. The fonts belong to the document, and main() releases everything with
// HPDF_Free().
struct Table {
    HPDF_Doc pdf;
    HPDF_Font regular;
    HPDF_Font bold;
    // libharu gives the ascent in thousandths of the font size, hence the division.
    double ascent(HPDF_Font font, double size) const { return HPDF_Font_GetAscent(font) / 1000.0 * size; }
};

// Millimetres from the paper's top-left corner to PDF points from the bottom-left one.
double x(double millimetres) {
    return (margin + millimetres) * pointsPerMillimetre;
}
// PDF's vertical axis points up, so a larger distance from the top gives a smaller result: y(0) is
// about 577.3 points and y(12) about 543.3.
double y(double millimetres) {
    return (paperHeight - margin - millimetres) * pointsPerMillimetre;
}

// The page's current font and size must already be the ones passed in, because
// HPDF_Page_TextWidth() measures with the page's setting, while the parameters serve only to find
// the ascent.
void placeText(HPDF_Page page, HPDF_Font font, double size, const ColumnSpec& column, double top,
               const std::string& text, const Table& table) {
    double left = x(column.left);
    if (column.align != Align::Left) {
        const double width = HPDF_Page_TextWidth(page, text.c_str());
        // Negative when the text is wider than its box. Nothing is clipped, so right-aligned text
        // then runs out to the left and centred text on both sides.
        const double room = column.width * pointsPerMillimetre - width;
        left += column.align == Align::Right ? room : room / 2;
    }
    // TextOut places the baseline, so the ascent is subtracted to bring the top of the letters to
    // the requested height.
    HPDF_Page_TextOut(page, left, y(top) - table.ascent(font, size), text.c_str());
}

// Draws the rows from first up to but not including last. The rules have to be finished before the
// text begins, since PDF allows no path drawing inside a text object.
void drawPage(const Table& table, const std::vector<std::vector<std::string>>& rows, std::size_t first,
              std::size_t last) {
    HPDF_Page page = HPDF_AddPage(table.pdf);
    HPDF_Page_SetWidth(page, paperWidth * pointsPerMillimetre);
    HPDF_Page_SetHeight(page, paperHeight * pointsPerMillimetre);
    HPDF_Page_SetLineWidth(page, 0.5);
    for (int i = 0; i < columnCount; ++i) {
        // A rectangle grows upwards from its lower edge, so y() gets the bottom of the caption
        // row: 6.9 + 5.1 = 12 mm, exactly headerHeight, where the first body row starts.
        HPDF_Page_Rectangle(page, x(rules[i]), y(6.9 + 5.1), (rules[i + 1] - rules[i]) * pointsPerMillimetre,
                            5.1 * pointsPerMillimetre);
    }
    HPDF_Page_Stroke(page);
    for (std::size_t row = first; row < last; ++row) {
        const double top = headerHeight + double(row - first) * rowHeight;
        for (double rule : rules) {
            HPDF_Page_Rectangle(page, x(rule), y(top + rowHeight), 0.265 * pointsPerMillimetre,
                                rowHeight * pointsPerMillimetre);
        }
    }
    // Paints the strips of all the rows in one operation, as they were gathered into a single
    // path.
    HPDF_Page_Fill(page);

    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, table.bold, 8);
    for (const ColumnSpec& column : columns) {
        placeText(page, table.bold, 8, column, 7.6, column.caption, table);
    }
    // Matches no column's size, so the first cell always replaces the bold caption font. After
    // that the font is set only when the size changes: twice per row, going into the 6-point CAR
    // column and out of it.
    double currentSize = 0;
    for (std::size_t row = first; row < last; ++row) {
        const double top = headerHeight + double(row - first) * rowHeight + 0.53;
        for (int i = 0; i < columnCount; ++i) {
            const double size = columns[i].pointSize;
            if (size != currentSize) {
                HPDF_Page_SetFontAndSize(page, table.regular, size);
                currentSize = size;
            }
            placeText(page, table.regular, size, columns[i], top, rows[row][i], table);
        }
    }
    HPDF_Page_EndText(page);
}

// Ends the program at the first libharu error, which is why the calls in main() and drawPage() do
// not check their results.
void onError(HPDF_STATUS error, HPDF_STATUS detail, void*) {
    std::fprintf(stderr, "libharu error %04X (%u)\n", static_cast<unsigned>(error),
                 static_cast<unsigned>(detail));
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CELLS.tsv OUT.pdf\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto rows = readCells(argv[1]);
    Table table{HPDF_New(onError, nullptr), nullptr, nullptr};
    HPDF_SetCompressionMode(table.pdf, HPDF_COMP_ALL);
    const char* fontDir = "/usr/share/fonts/truetype/liberation/";
    const std::string regular = std::string(fontDir) + "LiberationSans-Regular.ttf";
    const std::string bold = std::string(fontDir) + "LiberationSans-Bold.ttf";
    // HPDF_TRUE embeds the font in the file. The encoding has to suit the single-byte text that
    // toLatin1() produces.
    table.regular = HPDF_GetFont(table.pdf, HPDF_LoadTTFontFromFile(table.pdf, regular.c_str(), HPDF_TRUE),
                                 "WinAnsiEncoding");
    table.bold = HPDF_GetFont(table.pdf, HPDF_LoadTTFontFromFile(table.pdf, bold.c_str(), HPDF_TRUE),
                              "WinAnsiEncoding");
    // (210 - 12.7 - 12 - 5.027) / 4.233 is about 42.6, cut to 42 whole rows. No footer is drawn,
    // but its height is kept free so that the pages break as if there were one.
    const int rowsPerPage = int((paperHeight - 2 * margin - headerHeight - footerHeight) / rowHeight);
    int pages = 0;
    // The last page takes what is left: 100 rows give pages of 42, 42 and 16.
    for (std::size_t first = 0; first < rows.size() || pages == 0; first += rowsPerPage) {
        drawPage(table, rows, first, std::min(rows.size(), first + rowsPerPage));
        ++pages;
    }
    HPDF_SaveToFile(table.pdf, argv[2]);
    HPDF_Free(table.pdf);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("floor rows=%zu pages=%d seconds=%.3f\n", rows.size(), pages, seconds);
    return 0;
}
