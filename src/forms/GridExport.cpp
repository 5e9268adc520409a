/*
 * Turns a grid's visible columns and rows into comma-separated text, writes it to a file and asks
 * the operator for the file name. text reads captions and display data from the model, filtered by
 * the columnShown callback. write adds a byte-order mark for .csv files. proposedFileName and
 * askFileName supply the default name and the save dialog.
 */
#include "forms/GridExport.h"

#include "config/AtomicFile.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

namespace velmora {

namespace {

QString field(QString text)
{
    // Only fields that need it are quoted: a,b becomes "a,b", and say "x" becomes "say ""x""" with
    // its quotes doubled.
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

} // namespace

QString GridExport::prefix(GridId grid)
{
    switch (grid) {
    case GridId::Info:
        return QStringLiteral("行情");
    case GridId::GuaDan:
        return QStringLiteral("所有挂单");
    case GridId::WeiTuo:
        return QStringLiteral("委托");
    case GridId::ParkedOrder:
        return QStringLiteral("预埋下单");
    case GridId::ChengJiaoDetail:
        return QStringLiteral("成交明细");
    case GridId::ChengJiaoCollect:
        return QStringLiteral("成交汇总");
    case GridId::ChiCangCollect:
        return QStringLiteral("持仓汇总");
    case GridId::ChiCangDetail:
        return QStringLiteral("持仓明细");
    case GridId::ChiCangGroup:
        return QStringLiteral("持仓组合");
    case GridId::HeYue:
        return QStringLiteral("合约");
    case GridId::Money:
        return QStringLiteral("资金");
    }
    // An unlisted GridId gives an empty prefix, so the file name is the time alone.
    return {};
}

QString GridExport::proposedFileName(GridId grid, const QDateTime &now)
{
    // After the last underscore, the day, hours, minutes and seconds run together with no
    // separator.
    return prefix(grid) + now.toString(QStringLiteral("yy_MM_ddhhmmss"));
}

QByteArray GridExport::text(const QAbstractItemModel &shown,
                            const std::function<bool(int column)> &columnShown)
{
    // The callback is asked once per column here; the same column list then serves the header and
    // every row.
    QList<int> columns;
    for (int column = 0; column < shown.columnCount(); ++column) {
        if (columnShown(column))
            columns.append(column);
    }
    const QString crLf = QStringLiteral("\r\n");
    QString out;
    QStringList line;
    for (int column : columns) {
        const QString caption = shown.headerData(column, Qt::Horizontal).toString();
        line.append(caption.isEmpty() ? QStringLiteral(" ") : field(caption));
    }
    out += line.join(QLatin1Char(',')) + crLf;
    // Rows come out in the model's own row order, each cell as its display-role text.
    for (int row = 0; row < shown.rowCount(); ++row) {
        line.clear();
        for (int column : columns)
            line.append(field(shown.index(row, column).data().toString()));
        out += line.join(QLatin1Char(',')) + crLf;
    }
    return out.toUtf8();
}

bool GridExport::write(const QString &path, const QByteArray &text)
{
    // The suffix test ignores case, so ".CSV" also gets the mark; any other name is written
    // unchanged.
    const bool csv = path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    return AtomicFile::write(path, csv ? QByteArray("\xEF\xBB\xBF") + text : text);
}

QString GridExport::askFileName(QWidget *parent, const QString &proposed, const QString &title,
                                const QStringList &types)
{
    QFileDialog dialog(parent, title, QDir::home().filePath(proposed));
    dialog.setObjectName(QStringLiteral("dlgSave"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(types);
    // With an empty type list, the dialog has no filter and adds no suffix.
    if (!types.isEmpty()) {
        dialog.selectNameFilter(types.last());
        // "CSV 文件 (*.csv)" → "csv"
        const QRegularExpression extension(QStringLiteral("\\*\\.(\\w+)"));
        dialog.setDefaultSuffix(extension.match(types.last()).captured(1));
    }
    // Cancelling, or accepting with no file selected, returns an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace velmora
