/*
 * Helpers shared by the record tests: a fake account directory, writers that put text into
 * fixed-size record fields through GbkText, envelopes that wrap a record the way a library
 * delivery does, and readers that fetch a model cell by column name. A test builds records with
 * put, hands them to store callbacks through Delivery or errorEnvelope, then reads back with cell,
 * text or shown what the stores wrote into a RecordTableModel.
 */
#pragma once

#include "gateway/GbkText.h"
#include "gateway/ThostRecords.h"
#include "market/TEleInstrument.h"
#include "market/grid/RecordTableModel.h"
#include "records/AccountDirectory.h"
#include "support/QtPrinters.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstring>
#include <ostream>

namespace velmora::test {

// The account list as the stores see it.
class FakeAccounts : public AccountDirectory
{
public:
    // Keeps insertion order in m_ids and facts in m_accounts. Adding an id a second time replaces
    // its facts but appends the id again, so activeAccounts would list it twice.
    void add(const QString &id, int frontId, int sessionId, const QString &name = {},
             bool active = true)
    {
        m_ids.append(id);
        m_accounts.insert(id, AccountFacts{active, frontId, sessionId, name});
    }
    std::optional<AccountFacts> find(const QString &accountId) const override
    {
        const auto it = m_accounts.constFind(accountId);
        return it == m_accounts.cend() ? std::nullopt : std::optional<AccountFacts>(*it);
    }
    // Returns active accounts in the order they were added.
    QStringList activeAccounts() const override
    {
        QStringList active;
        for (const QString &id : m_ids) {
            if (m_accounts.value(id).active)
                active.append(id);
        }
        return active;
    }

private:
    QStringList m_ids;
    QHash<QString, AccountFacts> m_accounts;
};

// N is deduced from the array, so GbkText::write receives the field's real size; the text is read
// as UTF-8 first.
template<std::size_t N>
void put(char (&field)[N], const char *text)
{
    GbkText::write(field, QString::fromUtf8(text));
}

// An envelope around a copy of the record, as the library delivers it.
template<class Record>
struct Delivery
{
    // The envelope points at this object's own copy of the record, and the envelope is zeroed
    // before Data and IsLast are set.
    explicit Delivery(const Record &r, bool last = true) : record(r)
    {
        std::memset(&envelope, 0, sizeof envelope);
        envelope.Data = &record;
        envelope.IsLast = last ? 1 : 0;
    }
    // A copy would point its envelope at the other object's record, so copying is deleted; this
    // also leaves no implicit move.
    Delivery(const Delivery &) = delete;
    Delivery &operator=(const Delivery &) = delete;
    const MessageEnvelope *env() const { return &envelope; }
    Record record;
    MessageEnvelope envelope;
};

// Data stays null after the memset; ErrorID 1 and the message mark the delivery as an error.
inline MessageEnvelope errorEnvelope(const char *error, bool last = true)
{
    MessageEnvelope envelope;
    std::memset(&envelope, 0, sizeof envelope);
    envelope.ErrorID = 1;
    GbkText::write(envelope.ErrorMsg, QString::fromUtf8(error));
    envelope.IsLast = last ? 1 : 0;
    return envelope;
}

inline void addInstrument(TEleInstrument &store, const char *code, const char *exchange,
                          double tick)
{
    CThostFtdcInstrumentField record{};
    put(record.InstrumentID, code);
    put(record.ExchangeID, exchange);
    put(record.ProductID, "IF");
    record.PriceTick = tick;
    store.AddInstrument(&record);
}

// One cell of a model by column name, null outside the table.
inline QVariant cell(const RecordTableModel &model, int row, const char16_t *column)
{
    return model.cell(row, model.columnOf(QStringView(column)));
}

inline QString text(const RecordTableModel &model, int row, const char16_t *column)
{
    const QVariant value = cell(model, row, column);
    // A null cell, for example an unknown column name, gives an empty string rather than the
    // string form of a null variant.
    return value.isNull() ? QString() : value.toString();
}

// The cell as the grid shows it (the column's display format).
inline QString shown(const RecordTableModel &model, int row, const char16_t *column)
{
    // Unlike cell, this goes through displayValue, so the column's display format is applied.
    return model.displayValue(row, model.columnOf(QStringView(column)));
}

} // namespace velmora::test
