/*
 * Turns event log entries into masked UTF-8 lines and appends them to one file per day under the
 * log folder. append builds each line with line, which masks the text first, and writes the lines
 * in blocks.
 */
#include "forms/EventLogFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace velmora {

QString EventLogFile::fileName(const QDate &day)
{
    return day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

QString EventLogFile::path(const QDate &day) const
{
    return QDir(m_dir).filePath(fileName(day));
}

QString EventLogFile::masked(const QString &text)
{
    // key=value pairs of query strings and settings: everything up to the next separator
    static const QRegularExpression pairs(
        QStringLiteral("\\b((?:passwd|password|pwd|keyid|fundpassword|bankpassword)"
                       "\\s*[=:]\\s*)[^&\\s,;|]*"),
        QRegularExpression::CaseInsensitiveOption);
    // Chinese labels: 密码, 资金密码, 银行密码, 密钥
    static const QRegularExpression labels(
        QStringLiteral("((?:密码|密钥)\\s*[:：=]\\s*)[^\\s,，;；|]*"));
    QString result = text;
    // Group 1 keeps the key and its separator, so "user=a&passwd=abc&x=1" becomes
    // "user=a&passwd=***&x=1".
    result.replace(pairs, QStringLiteral("\\1***"));
    result.replace(labels, QStringLiteral("\\1***"));
    return result;
}

QByteArray EventLogFile::line(const EventLogList::Entry &entry)
{
    return (entry.time + QStringLiteral("  ") + masked(entry.text) + QStringLiteral("\r\n"))
        .toUtf8();
}

bool EventLogFile::append(const QDate &day, const QList<EventLogList::Entry> &entries) const
{
    // Having nothing to write counts as success, and no folder or file is created.
    if (entries.isEmpty())
        return true;
    if (!QDir().mkpath(m_dir))
        return false;
    QFile file(path(day));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QByteArray block;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        block += line(entries[i]);
        // A block is written every BlockSize entries and at the last entry, so 250 entries go out
        // as blocks of 101, 101 and 48.
        if ((i + 1) % BlockSize == 0 || i + 1 == entries.size()) {
            // A short write stops here: blocks already written stay in the file, and the remaining
            // entries are lost.
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return file.flush();
}

} // namespace velmora
