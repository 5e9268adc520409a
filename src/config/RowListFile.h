#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The frame of "LocalParkedCondition.ini": section "LocalCondition", keys "row" followed by a
// number from 0, each value a list of fields each followed by "|" (the conditional-order
// code gives the 29 fields their meaning).
class RowListFile
{
public:
    static constexpr const char *Section = "LocalCondition";

    explicit RowListFile(QString path);

    // The row values in file order, up to the first empty value; each value as written
    // (split it with splitFields()). A missing or unreadable file gives an empty list.
    QStringList load() const;
    // Replaces the whole file with the rows numbered from 0. False when it cannot be
    // written; the old file then stays.
    bool save(const QStringList &rows) const;

    // "a|b|c|" <-> {"a", "b", "c"}: every field is followed by "|".
    static QStringList splitFields(const QString &value);
    static QString joinFields(const QStringList &fields);

private:
    QString m_path;
};

} // namespace velmora
