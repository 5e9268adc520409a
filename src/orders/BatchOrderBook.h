#pragma once

#include "orders/TOrderItem.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace velmora {

class RequestRoad;
struct CThostFtdcOrderField;

// The orders of the last submission (the batch) and their progress, behind the window
// "批量委托挂单处理": one row per order sent, updated from the order records, cancelled all at
// once or chased (cancel all, then enter each confirmed cancel's unfilled volume again at a
// price moved by some ticks).
//
// One lock guards the rows, the staged records and the chase list: TrackBatchOrder runs on the
// submitting thread, StageBatchOrder on the session worker, the rest on the GUI thread. The
// lock is never held across a request: what is to be sent is taken out under it and sent
// after it. The window's cancels are the operator's (refused while the screen is locked); the
// re-entries complete a chase started before and are armed.
class BatchOrderBook
{
public:
    static constexpr int SliceLots = 500;

    struct Row
    {
        QString account;
        QString instrument;
        QString number; // exchange order number
        char direction = '0';
        QString offset; // offset text
        QString status;
        int volume = 0;
        double price = 0.0;
        QString priceText;
        int traded = 0;
        int remaining = 0;
        QString exchange;
        QString orderRef;
        bool tracedTrade = false; // traded cell shown (empty until the first record)
        std::uint64_t serial = 0; // the book's own name of the row
    };

    // What the book asks; every member is required.
    struct Services
    {
        std::function<double(const QString &instrument)> priceTick;
        std::function<double(const QString &instrument)> upperLimit;
        std::function<double(const QString &instrument)> lowerLimit;
        std::function<QString(const QString &instrument, double price)> formatPrice;
        // The event line (a refused re-entry).
        std::function<void(const QString &text)> status;
    };

    BatchOrderBook(RequestRoad &road, Services services)
        : m_road(road), m_services(std::move(services))
    {}

    // One row per slice of at most 500 lots; 0.
    int TrackBatchOrder(const TOrderItem &item);
    void ClearBatch();
    // Has any order been tracked since start?
    bool InUse() const;
    void StageBatchOrder(const QString &orderKey, const CThostFtdcOrderField &order,
                         bool firstRealStatus);
    // Applies the staged records (re-entering confirmed cancels of a chase); true when the
    // rows changed.
    bool Refresh();

    // "撤本批次所有挂单(&A)": one error text per working row lacking what a cancel needs.
    QStringList CancelAll();
    // "对所有挂单进行追单(&B)": the error box text, empty when the chase went out (or there was
    // nothing to chase).
    QString ChaseAll(const QString &ticksText);
    // Closing the window.
    void Close();

    std::vector<Row> rows() const;
    bool chasing() const;
    static bool IsWorking(const QString &status);

private:
    struct Staged
    {
        bool firstRealStatus = false;
        QString account;
        QString instrument;
        QString number;
        QString exchange;
        char status = 0;
        QString orderRef;
        double price = 0.0;
        int volume = 0;
        int traded = 0;
    };
    struct ChaseItem
    {
        QString account;
        QString instrument;
        QString exchange;
        QString number;
        char direction = '0';
        QString offset; // code
        int volume = 0;
        double price = 0.0;
    };

    // A chased row's order to enter again, sent after the lock.
    struct Reentry
    {
        std::uint64_t serial = 0;
        ChaseItem item;
        int volume = 0;
    };

    void apply(const Staged &staged, std::vector<Reentry> &reentries);
    void reenter(Row &row, std::vector<Reentry> &reentries);
    // Under the lock: a batch with nothing working or waiting any more is over.
    void closeIfDone();
    void endChase();

    RequestRoad &m_road;
    Services m_services;
    mutable std::mutex m_mutex;
    std::vector<Row> m_rows;
    std::vector<QString> m_stagedOrder;
    std::map<QString, Staged> m_staged;
    std::vector<ChaseItem> m_chase;
    bool m_chasing = false;
    bool m_used = false;
    std::uint64_t m_lastSerial = 0;
};

} // namespace velmora
