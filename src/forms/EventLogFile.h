#pragma once

#include "forms/EventLogList.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace velmora {

// The daily event log file "log/YYYYMMDD.log": one line per entry, its time, two blanks and
// its text, CR LF, UTF-8. Secrets that a status text might carry (passwords, fund passwords,
// margin-monitor keys) are masked before a line is made.
class EventLogFile
{
public:
    // Lines are written in blocks of this many entries.
    static constexpr int BlockSize = 101;

    explicit EventLogFile(QString logDir) : m_dir(std::move(logDir)) {}

    static QString fileName(const QDate &day); // "20250106.log"
    QString path(const QDate &day) const;
    static QByteArray line(const EventLogList::Entry &entry);
    // "passwd=abc" -> "passwd=***", "密码:abc" -> "密码:***" (and the other secret keys).
    static QString masked(const QString &text);

    // Appends the entries to the day's file, creating the folder and the file when missing.
    // False when something could not be written (the rest is dropped).
    bool append(const QDate &day, const QList<EventLogList::Entry> &entries) const;

private:
    QString m_dir;
};

} // namespace velmora
