#pragma once

#include "orders/TOrderItem.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace velmora {

struct CThostFtdcOrderField;

// The orders of the last submission (the batch) and their progress, behind the window
// "批量委托挂单处理": one row per order sent, updated from the order records, cancelled all at
// once or chased (cancel all, then enter each confirmed cancel's unfilled volume again at a
// price moved by some ticks).
//
// One lock guards the rows, the staged records and the chase list: TrackBatchOrder runs on the
// submitting thread, StageBatchOrder on the session worker, the rest on the GUI thread.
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
    };

    // What the book calls; every member is required.
    struct Services
    {
        std::function<int(const QString &account, const QString &number, const QString &exchange)>
            cancel;
        std::function<int(const QString &account, const QString &instrument, char direction,
                          const QString &offset, int volume, double price)>
            insert;
        std::function<double(const QString &instrument)> priceTick;
        std::function<double(const QString &instrument)> upperLimit;
        std::function<double(const QString &instrument)> lowerLimit;
        std::function<QString(const QString &instrument, double price)> formatPrice;
        // The event line (a refused re-entry).
        std::function<void(const QString &text)> status;
    };

    explicit BatchOrderBook(Services services) : m_services(std::move(services)) {}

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

    void apply(const Staged &staged);
    void reenter(Row &row);
    void endChase();

    Services m_services;
    mutable std::mutex m_mutex;
    std::vector<Row> m_rows;
    std::vector<QString> m_stagedOrder;
    std::map<QString, Staged> m_staged;
    std::vector<ChaseItem> m_chase;
    bool m_chasing = false;
    bool m_used = false;
};

} // namespace velmora
