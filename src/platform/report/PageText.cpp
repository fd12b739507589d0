#include "platform/report/PageText.h"

#include "platform/report/Page.h"

#include <QList>

namespace r208::report {

namespace {

// Appends one character's folded form: the character itself for an exact search; otherwise
// case folded and without its accents ("Ã" and "ã" become "a"). Most report text is ASCII,
// which takes neither a table look-up nor an allocation.
void appendFolded(char32_t character, bool exact, QString& out) {
    if (character < 0x80) {
        const auto ascii = static_cast<char>(character);
        out += QChar::fromLatin1(!exact && ascii >= 'A' && ascii <= 'Z' ? char(ascii + ('a' - 'A')) : ascii);
        return;
    }
    if (exact) {
        out += QString::fromUcs4(&character, 1);
        return;
    }
    const QString decomposed = QString::fromUcs4(&character, 1).normalized(QString::NormalizationForm_KD);
    QString bare;
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
            category != QChar::Mark_Enclosing) {
            bare += c;
        }
    }
    out += bare.toCaseFolded();
}

bool sameCell(const DrawCommand& previous, const DrawCommand& next) {
    return previous.box.left == next.box.left && previous.box.width == next.box.width &&
           previous.box.top + previous.box.height == next.box.top;
}

} // namespace

PageText::PageText(const Page& page, bool exact) {
    const std::vector<DrawCommand>& commands = page.commands();
    qsizetype length = 0;
    for (const DrawCommand& command : commands) {
        length += command.text.size() + 1;
    }
    folded_.reserve(length);
    command_.reserve(static_cast<std::size_t>(length));
    from_.reserve(static_cast<std::size_t>(length));
    to_.reserve(static_cast<std::size_t>(length));
    const DrawCommand* previous = nullptr;
    for (std::size_t index = 0; index < commands.size(); ++index) {
        const DrawCommand& command = commands[index];
        if (command.kind != DrawCommand::Kind::Text || command.text.isEmpty()) {
            continue;
        }
        if (previous) {
            folded_ += sameCell(*previous, command) ? softBreak : hardBreak;
            command_.push_back(-1);
            from_.push_back(-1);
            to_.push_back(-1);
        }
        append(static_cast<int>(index), command.text, exact);
        previous = &command;
    }
}

QString PageText::fold(const QString& text, bool exact) {
    QString folded;
    folded.reserve(text.size());
    for (const char32_t character : text.toUcs4()) {
        appendFolded(character, exact, folded);
    }
    return folded.simplified();
}

void PageText::append(int command, const QString& text, bool exact) {
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size;) {
        const qsizetype next = at + (text.at(at).isHighSurrogate() && at + 1 < size ? 2 : 1);
        const char32_t character = next - at == 2 ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
                                                  : char32_t(text.at(at).unicode());
        const qsizetype before = folded_.size();
        appendFolded(character, exact, folded_);
        for (qsizetype added = before; added < folded_.size(); ++added) {
            if (folded_.at(added).isSpace()) {
                folded_[added] = QLatin1Char(' ');
            }
            command_.push_back(command);
            from_.push_back(static_cast<int>(at));
            to_.push_back(static_cast<int>(next));
        }
        at = next;
    }
}

int PageText::matchEnd(int start, const QString& needle) const {
    const qsizetype size = folded_.size();
    qsizetype at = start;
    for (qsizetype n = 0; n < needle.size();) {
        if (at >= size) {
            return -1;
        }
        const QChar c = folded_.at(at);
        if (c == softBreak) {
            // A space of the needle stands for the line break, or the break is no gap at all.
            n += needle.at(n) == QLatin1Char(' ') ? 1 : 0;
            ++at;
            continue;
        }
        if (c != needle.at(n)) {
            return -1;
        }
        ++n;
        ++at;
    }
    return static_cast<int>(at);
}

std::vector<std::pair<int, int>> PageText::matches(const QString& foldedNeedle) const {
    std::vector<std::pair<int, int>> found;
    if (foldedNeedle.isEmpty()) {
        return found;
    }
    const QChar first = foldedNeedle.at(0);
    const auto size = static_cast<int>(folded_.size());
    for (int start = 0; start < size;) {
        const qsizetype candidate = folded_.indexOf(first, start);
        if (candidate < 0) {
            break;
        }
        const int end = matchEnd(static_cast<int>(candidate), foldedNeedle);
        if (end > 0) {
            found.emplace_back(static_cast<int>(candidate), end);
            start = end;
        } else {
            start = static_cast<int>(candidate) + 1;
        }
    }
    return found;
}

std::vector<PageText::Segment> PageText::segments(int start, int end) const {
    std::vector<Segment> pieces;
    for (int at = start; at < end; ++at) {
        const int command = command_[static_cast<std::size_t>(at)];
        if (command < 0) {
            continue;
        }
        const int from = from_[static_cast<std::size_t>(at)];
        const int to = to_[static_cast<std::size_t>(at)];
        if (!pieces.empty() && pieces.back().command == command) {
            Segment& last = pieces.back();
            last.length = std::max(last.from + last.length, to) - last.from;
        } else {
            pieces.push_back({command, from, to - from});
        }
    }
    return pieces;
}

} // namespace r208::report
