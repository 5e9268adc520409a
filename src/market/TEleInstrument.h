#pragma once

#include "gateway/ThostRecords.h"
#include "market/InstrumentEntry.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <shared_mutex>
#include <vector>

namespace velmora {

// The instruments of all accounts, one entry per code (the first record delivered wins).
//
// AddInstrument runs on the library's delivery thread while the GUI thread reads; a
// readers-writer lock guards both tables (insertion exclusive, lookups shared). Entries are
// never changed or removed while the store lives, so a pointer from FindInstrument stays
// valid and may be read without the lock.
//
// Codes are matched without regard to letter case; an unknown code gives the neutral value
// (none, empty text, 0).
class TEleInstrument
{
public:
    TEleInstrument() = default;
    TEleInstrument(const TEleInstrument &) = delete;
    TEleInstrument &operator=(const TEleInstrument &) = delete;

    // The program-wide store, created on first use.
    static TEleInstrument &instance();

    // Takes one instrument record (null: nothing). Returns true when it became a new entry;
    // an empty code or a code already stored is ignored.
    bool AddInstrument(const CThostFtdcInstrumentField *record);
    // The record of an instrument reply envelope; an envelope without a record (or an error
    // reply) adds nothing.
    bool AddInstrument(const MessageEnvelope *envelope);

    const InstrumentEntry *FindInstrument(const QString &code) const;
    // The code as the library spells it, or empty: validates a code the operator typed.
    QString InstrumentCode(const QString &code) const;
    // The instrument code for an instrument; for a product code, the product code stored with
    // the first instrument of that product; else empty.
    QString CanonicalCode(const QString &code) const;
    QString ProductOf(const QString &code) const;
    QString ExchangeOf(const QString &code) const;
    double PriceTick(const QString &code) const;
    int PriceDecimals(const QString &code) const;
    // FormatPrice with the instrument's decimals; empty for an unknown instrument.
    QString FormatInstrumentPrice(const QString &code, double price) const;

    qsizetype count() const;
    // Every entry, ordered by code.
    QList<const InstrumentEntry *> entries() const;

private:
    mutable std::shared_mutex m_mutex;
    std::vector<std::unique_ptr<InstrumentEntry>> m_entries; // owns, in insertion order
    QHash<QString, const InstrumentEntry *> m_byCode;        // upper-case code
    QHash<QString, const InstrumentEntry *> m_byProduct;     // upper-case product code
};

} // namespace velmora
