/*
 * Turns instrument records into rows of the instruments grid and reads those rows back as
 * group-editor candidates. EntryOf decodes one record into a TblCacheEntry keyed by its trimmed
 * code. AddInstruments filters a batch against the codes already shown and inserts the rest in one
 * call, and Candidates walks the grid's columns to build TheyueItem values.
 */
#include "market/InstrumentGrid.h"

#include "gateway/GbkText.h"
#include "market/DataDictionary.h"
#include "market/PriceFormat.h"
#include "market/grid/GridCatalog.h"
#include "market/grid/RecordTableModel.h"

#include <QSet>

namespace velmora {

TblCacheEntry InstrumentGrid::EntryOf(const CThostFtdcInstrumentField &record)
{
    const QString code = GbkText::read(record.InstrumentID).trimmed();
    TblCacheEntry entry(GridCatalog::columns(GridId::HeYue), code);
    entry.set(u"colHeYueProductID", GbkText::read(record.ProductID).trimmed());
    entry.set(u"colHeYueInstrument", code);
    entry.set(u"cxGridColumn21", ProductClassText(record.ProductClass));
    // The exchange column holds the display text, not the code, so candidates carry that text,
    // which is what FilteredCandidates compares against.
    entry.set(u"colHeYueExchange", ExchangeText(GbkText::read(record.ExchangeID).trimmed()));
    entry.set(u"cxViewHeYueColumn2", qint64(record.VolumeMultiple));
    // The tick written with its own decimals, as FormatInstrumentPrice would.
    entry.set(u"colHeYueMinChangePrice",
              FormatPrice(PriceDecimalsOfTick(record.PriceTick), record.PriceTick));
    entry.set(u"colHeYueName", GbkText::read(record.InstrumentName).trimmed());
    // Dates are decoded but not trimmed, unlike the code, name and product.
    entry.set(u"cxViewHeYueColumn5", GbkText::read(record.ExpireDate));
    entry.set(u"cxViewHeYueColumn6", GbkText::read(record.OpenDate));
    entry.set(u"cxViewHeYueColumn7", qint64(record.DeliveryMonth));
    entry.set(u"cxViewHeYueColumn8", GbkText::read(record.StartDelivDate));
    entry.set(u"cxViewHeYueColumn9", GbkText::read(record.EndDelivDate));
    return entry;
}

int InstrumentGrid::AddInstruments(RecordTableModel &grid,
                                   const QList<const CThostFtdcInstrumentField *> &records)
{
    const int codeColumn = grid.columnOf(u"colHeYueInstrument");
    // A grid without the code column gets nothing and is left unchanged.
    if (codeColumn < 0)
        return 0;
    QSet<QString> present;
    for (int row = 0; row < grid.rowCount(); ++row)
        present.insert(grid.cell(row, codeColumn).toString().trimmed());

    std::vector<TblCacheEntry> entries;
    for (const CThostFtdcInstrumentField *record : records) {
        if (!record)
            continue;
        TblCacheEntry entry = EntryOf(*record);
        // present also collects this batch's codes, so a code that appears twice in one batch
        // yields one row, from its first record; null records and blank codes are skipped.
        if (entry.key().isEmpty() || present.contains(entry.key()))
            continue;
        present.insert(entry.key());
        entries.push_back(std::move(entry));
    }
    if (entries.empty())
        return 0;
    return grid.insertRecords(std::move(entries));
}

QList<TheyueItem> InstrumentGrid::Candidates(const RecordTableModel &grid)
{
    const int code = grid.columnOf(u"colHeYueInstrument");
    const int name = grid.columnOf(u"colHeYueName");
    const int exchange = grid.columnOf(u"colHeYueExchange");
    const int product = grid.columnOf(u"colHeYueProductID");
    QList<TheyueItem> items;
    // Without a code column the list is empty; rows with a blank code are left out.
    if (code < 0)
        return items;
    for (int row = 0; row < grid.rowCount(); ++row) {
        TheyueItem item;
        item.code = grid.cell(row, code).toString().trimmed();
        if (item.code.isEmpty())
            continue;
        item.name = grid.cell(row, name).toString();
        item.exchange = grid.cell(row, exchange).toString();
        item.product = grid.cell(row, product).toString();
        items.append(item);
    }
    return items;
}

} // namespace velmora
