#pragma once

#include "market/grid/GridCatalog.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QWidget;

namespace velmora {

// "数据导出(&O)": a grid's shown columns and rows as comma-separated text.
class GridExport
{
public:
    // The file name proposed for a grid: its prefix ("委托", "资金", ...) and the time as
    // yy_MM_ddhhmmss.
    static QString proposedFileName(GridId grid, const QDateTime &now);
    static QString prefix(GridId grid);

    // A header of the shown columns' captions, then one line per row, CR LF line ends. A field
    // holding a comma, a quote or a line break is quoted (quotes doubled), so the file reads
    // back as the grid showed it.
    static QByteArray text(const QAbstractItemModel &shown,
                           const std::function<bool(int column)> &columnShown);
    // Written atomically; a ".csv" file starts with a byte-order mark so spreadsheets read
    // the Chinese texts as UTF-8.
    static bool write(const QString &path, const QByteArray &text);

    // Asks where to save, proposing `proposed` in the home folder, with these file types (the
    // last one chosen, its extension added to a bare name). Empty when the operator cancels.
    static QString askFileName(QWidget *parent, const QString &proposed,
                               const QString &title = QStringLiteral("数据导出"),
                               const QStringList &types = {QStringLiteral("文本文件 (*.txt)"),
                                                           QStringLiteral("CSV 文件 (*.csv)")});
};

} // namespace velmora
