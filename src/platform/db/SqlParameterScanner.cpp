#include "platform/db/SqlParameterScanner.h"

namespace r208::db {

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Index just past a quoted run starting at i (quote character q, doubled quote escapes).
qsizetype skipQuoted(const QString& text, qsizetype i, QChar q) {
    ++i;
    while (i < text.size()) {
        if (text[i] == q) {
            if (i + 1 < text.size() && text[i + 1] == q) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

} // namespace

QStringList SqlParameterScanner::names(const QString& text) {
    QStringList found;
    for (const Occurrence& occurrence : occurrences(text)) {
        if (!found.contains(occurrence.name, Qt::CaseInsensitive)) {
            found.append(occurrence.name);
        }
    }
    return found;
}

std::vector<SqlParameterScanner::Occurrence> SqlParameterScanner::occurrences(const QString& text) {
    std::vector<Occurrence> found;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            i = skipQuoted(text, i, c);
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            while (i < n && text[i] != u'\n' && text[i] != u'\r') {
                ++i;
            }
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u':') {
            if (i + 1 < n && (text[i + 1] == u':' || text[i + 1] == u'=')) {
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            if (j < n && isNameStart(text[j])) {
                while (j < n && isNamePart(text[j])) {
                    ++j;
                }
                found.push_back({i, j - i, text.mid(i + 1, j - i - 1)});
            }
            i = j;
        } else {
            ++i;
        }
    }
    return found;
}

SqlParameterScanner::Positional SqlParameterScanner::positional(const QString& statement) {
    Positional result;
    qsizetype copied = 0;
    for (const Occurrence& occurrence : occurrences(statement)) {
        result.text += QStringView(statement).mid(copied, occurrence.position - copied);
        result.text += QLatin1Char('?');
        result.names.append(occurrence.name);
        copied = occurrence.position + occurrence.length;
    }
    result.text += QStringView(statement).mid(copied);
    return result;
}

} // namespace r208::db
