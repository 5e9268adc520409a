#pragma once

#include <QList>
#include <QString>
#include <QTime>

#include <functional>

namespace velmora {

// The event log: every status text that asked to be kept, with its time, in arrival order
// until shutdown. GUI thread only.
class EventLogList
{
public:
    struct Entry
    {
        int kind = 1; // every status text is kind 1
        bool error = false;
        QString time; // "HH:MM:SS"
        QString text; // at most 150 characters
    };

    static constexpr int MaxText = 150;

    void append(const QString &text, bool error, const QTime &time);
    // The words the log window shows for an entry's level and kind.
    static QString levelText(bool error);
    static QString kindText(int kind);
    // Called with every entry as it is appended (the daily log file).
    void setAppended(std::function<void(const Entry &)> appended)
    {
        m_appended = std::move(appended);
    }
    const QList<Entry> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }

private:
    QList<Entry> m_entries;
    std::function<void(const Entry &)> m_appended;
};

} // namespace velmora
