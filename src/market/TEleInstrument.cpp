/*
 * Keeps one shared table of instrument records for every account, keyed by upper-case code, with a
 * second table that maps each upper-case product code to the first instrument seen for it.
 * AddInstrument checks for the code under a shared lock, builds the decoded entry without holding
 * any lock, then checks again under the exclusive lock before storing it. Every lookup goes
 * through FindInstrument, which trims and upper-cases the code the same way. The accessors turn a
 * missing entry into an empty string or 0.
 */
#include "market/TEleInstrument.h"

#include "gateway/EnvelopeReader.h"
#include "gateway/GbkText.h"
#include "market/PriceFormat.h"

#include <algorithm>
#include <mutex>

namespace velmora {

TEleInstrument &TEleInstrument::instance()
{
    // A function-local static is built on the first call, and the language makes that first
    // construction thread-safe.
    static TEleInstrument store;
    return store;
}

bool TEleInstrument::AddInstrument(const MessageEnvelope *envelope)
{
    return AddInstrument(EnvelopeReader::record<CThostFtdcInstrumentField>(envelope));
}

bool TEleInstrument::AddInstrument(const CThostFtdcInstrumentField *record)
{
    if (!record)
        return false;
    // A code that is blank after trimming is rejected before any lock is taken.
    const QString code = GbkText::read(record->InstrumentID).trimmed();
    if (code.isEmpty())
        return false;
    // Only the key is upper-cased, so "rb2405" and "RB2405" collide while the entry keeps the code
    // as it was delivered.
    const QString key = code.toUpper();
    {
        // This shared-lock check skips the decoding below when the code is already stored.
        std::shared_lock lock(m_mutex);
        if (m_byCode.contains(key))
            return false;
    }

    // Built outside the lock: decoding is the slow part.
    auto entry = std::make_unique<InstrumentEntry>();
    entry->record = *record;
    entry->priceDecimals = PriceDecimalsOfTick(record->PriceTick);
    entry->code = code;
    entry->exchange = GbkText::read(record->ExchangeID).trimmed();
    entry->name = GbkText::read(record->InstrumentName).trimmed();
    entry->product = GbkText::read(record->ProductID).trimmed();
    const QString productKey = entry->product.toUpper();

    std::unique_lock lock(m_mutex);
    // A second check is needed because another thread may have stored the same code between the
    // shared and the exclusive lock.
    if (m_byCode.contains(key))
        return false; // another account's copy got in first
    // The raw pointer stays valid after the move, because moving the unique_ptr leaves the entry
    // at the same heap address even when the vector grows.
    const InstrumentEntry *stored = entry.get();
    m_entries.push_back(std::move(entry));
    m_byCode.insert(key, stored);
    // Later instruments of the same product never replace the first one in this table.
    if (!productKey.isEmpty() && !m_byProduct.contains(productKey))
        m_byProduct.insert(productKey, stored);
    return true;
}

const InstrumentEntry *TEleInstrument::FindInstrument(const QString &code) const
{
    const QString key = code.trimmed().toUpper();
    std::shared_lock lock(m_mutex);
    return m_byCode.value(key, nullptr);
}

QString TEleInstrument::InstrumentCode(const QString &code) const
{
    const InstrumentEntry *entry = FindInstrument(code);
    return entry ? entry->code : QString();
}

QString TEleInstrument::CanonicalCode(const QString &code) const
{
    const QString key = code.trimmed().toUpper();
    std::shared_lock lock(m_mutex);
    // A code match wins; the product table is only consulted when no instrument has that code. For
    // "rb", the key "RB" misses m_byCode and returns the product as it is stored.
    if (const InstrumentEntry *entry = m_byCode.value(key, nullptr))
        return entry->code;
    if (const InstrumentEntry *entry = m_byProduct.value(key, nullptr))
        return entry->product;
    return {};
}

QString TEleInstrument::ProductOf(const QString &code) const
{
    const InstrumentEntry *entry = FindInstrument(code);
    return entry ? entry->product : QString();
}

QString TEleInstrument::ExchangeOf(const QString &code) const
{
    const InstrumentEntry *entry = FindInstrument(code);
    return entry ? entry->exchange : QString();
}

double TEleInstrument::PriceTick(const QString &code) const
{
    const InstrumentEntry *entry = FindInstrument(code);
    return entry ? entry->record.PriceTick : 0.0;
}

int TEleInstrument::PriceDecimals(const QString &code) const
{
    const InstrumentEntry *entry = FindInstrument(code);
    return entry ? entry->priceDecimals : 0;
}

QString TEleInstrument::FormatInstrumentPrice(const QString &code, double price) const
{
    const InstrumentEntry *entry = FindInstrument(code);
    return entry ? FormatPrice(entry->priceDecimals, price) : QString();
}

qsizetype TEleInstrument::count() const
{
    std::shared_lock lock(m_mutex);
    return qsizetype(m_entries.size());
}

QList<const InstrumentEntry *> TEleInstrument::entries() const
{
    QList<const InstrumentEntry *> list;
    {
        std::shared_lock lock(m_mutex);
        // Only pointers are copied under the lock and the sort runs after it is released. This is
        // possible because entries are never removed.
        list.reserve(qsizetype(m_entries.size()));
        for (const auto &entry : m_entries)
            list.append(entry.get());
    }
    // QString ordering is case-sensitive and compares code units.
    std::sort(list.begin(), list.end(),
              [](const InstrumentEntry *a, const InstrumentEntry *b) { return a->code < b->code; });
    return list;
}

} // namespace velmora
