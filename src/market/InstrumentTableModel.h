#pragma once

#include "gateway/ThostRecords.h"
#include "market/TheyueItem.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

#include <array>

namespace velmora {

// The instruments grid (cxViewHeYue): one row per instrument code, in the order the
// instrument replies arrived. GUI thread only; the session worker hands it whole batches.
class InstrumentTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        colHeYueProductID,
        colHeYueInstrument,
        cxGridColumn21, // product class text
        colHeYueExchange,
        cxViewHeYueColumn2, // volume multiple
        colHeYueMinChangePrice,
        colHeYueName,
        cxViewHeYueColumn5, // expiry date
        cxViewHeYueColumn6, // listing date
        cxViewHeYueColumn7, // delivery month
        cxViewHeYueColumn8, // start of delivery
        cxViewHeYueColumn9, // end of delivery
        ColumnCount,
    };
    enum Role { ColumnNameRole = Qt::UserRole + 1 };
    using Row = std::array<QString, ColumnCount>;

    explicit InstrumentTableModel(QObject *parent = nullptr);

    static QString ColumnName(int column);
    static QString ColumnCaption(int column);
    // The cells one instrument record gives, in column order.
    static Row RowOf(const CThostFtdcInstrumentField &record);

    // Adds one row per record whose trimmed code is not in the grid yet (one insertion for
    // the whole batch); returns the number of rows added.
    int AddInstruments(const QList<const CThostFtdcInstrumentField *> &records);
    bool AddInstrument(const CThostFtdcInstrumentField &record);

    QString CellText(int row, int column) const;
    // The candidates of the group editor: one item per row with an instrument code.
    QList<TheyueItem> Candidates() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<Row> m_rows;
    QHash<QString, int> m_codes; // trimmed instrument code -> row
};

} // namespace velmora
