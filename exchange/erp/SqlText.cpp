/*
 * Splits scripts at semicolons and rewrites named parameters as positional ones. Both walk the
 * text one character at a time and hand each quote or comment to skipQuotedOrComment, which steps
 * over it whole so nothing inside is read as code.
 */
#include "exchange/erp/SqlText.h"

namespace {

bool startsWith(const QString &s, qsizetype i, QLatin1StringView token)
{
    return QStringView(s).mid(i).startsWith(token);
}

// Index just past the quoted text or comment that starts at i, or i when none
// starts there. A quote inside quoted text is doubled.
qsizetype skipQuotedOrComment(const QString &s, qsizetype i)
{
    const QChar c = s.at(i);
    // An unclosed quote or block comment runs to the end of the text, while a line comment stops
    // before its newline and leaves it to the caller. For 'it''s' at 0 the doubled quote is
    // stepped over and 7 is returned.
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < s.size()) {
            if (s.at(j) == c) {
                if (j + 1 < s.size() && s.at(j + 1) == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return s.size();
    }
    if (startsWith(s, i, QLatin1StringView("--"))) {
        const qsizetype end = s.indexOf(u'\n', i);
        return end < 0 ? s.size() : end;
    }
    if (startsWith(s, i, QLatin1StringView("/*"))) {
        const qsizetype end = s.indexOf(QLatin1StringView("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    return i;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    qsizetype start = 0;
    bool hasCode = false;
    qsizetype i = 0;
    // Letting i reach the script's size flushes a last statement that has no closing semicolon.
    while (i <= script.size()) {
        if (i == script.size() || script.at(i) == u';') {
            if (hasCode)
                statements << script.mid(start, i - start).trimmed();
            start = i + 1;
            hasCode = false;
            ++i;
            continue;
        }
        const qsizetype skipped = skipQuotedOrComment(script, i);
        if (skipped != i) {
            // Comments never make a statement count, but quoted text does, even an empty ''
            // literal.
            hasCode = hasCode || script.at(i) == u'\'' || script.at(i) == u'"';
            i = skipped;
            continue;
        }
        hasCode = hasCode || !script.at(i).isSpace();
        ++i;
    }
    return statements;
}

PositionalSql toPositionalSql(const QString &sql)
{
    PositionalSql result;
    result.text.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype skipped = skipQuotedOrComment(sql, i);
        if (skipped != i) {
            result.text += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        // A colon needs a letter or underscore after it, so "::" casts and ":1" stay as text. For
        // "a = :id or b = :Id" the text becomes "a = ? or b = ?" with names ID, ID.
        if (sql.at(i) == u':' && i + 1 < sql.size() && isNameStart(sql.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < sql.size() && isNameChar(sql.at(end)))
                ++end;
            result.names << sql.mid(i + 1, end - i - 1).toUpper();
            result.text += u'?';
            i = end;
            continue;
        }
        result.text += sql.at(i);
        ++i;
    }
    return result;
}
