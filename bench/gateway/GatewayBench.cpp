// Costs on the library's threads: decoding record texts and sorting deliveries into queues.
#include "gateway/Gateway.h"
#include "gateway/GbkText.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace velmora;

namespace {

void BM_ReadAsciiField(benchmark::State &state)
{
    char field[31] = "rb2410";
    for (auto _ : state)
        benchmark::DoNotOptimize(GbkText::read(field));
}
BENCHMARK(BM_ReadAsciiField);

void BM_ReadGbkField(benchmark::State &state)
{
    char field[81];
    GbkText::write(field, QStringLiteral("报单已提交,等待交易所回报"));
    for (auto _ : state)
        benchmark::DoNotOptimize(GbkText::read(field));
}
BENCHMARK(BM_ReadGbkField);

void BM_WriteGbkField(benchmark::State &state)
{
    char field[21];
    const QString name = QStringLiteral("螺纹钢2410合约名称很长");
    for (auto _ : state) {
        GbkText::write(field, name);
        benchmark::DoNotOptimize(field);
    }
}
BENCHMARK(BM_WriteGbkField);

// One order record through the callback into its queue, then taken and released in batches
// of 64 as the session worker does. The library side is a bare table whose release does
// nothing, so the envelope can be reused.
void BM_DeliverAndDrainOrders(benchmark::State &state)
{
    TraderApiTable table{};
    table.setMsgCallBack = [](TraderApiCallback) {};
    table.FreeMessageData = [](void *) {};
    DeliveryTaps taps;
    Gateway gateway(&table, taps);
    gateway.registerCallback();
    CThostFtdcOrderField order{};
    MessageEnvelope envelope{};
    envelope.Data = &order;
    const char account[] = "A1";
    const TraderApiCallback callback = GatewayCallback::entryPoint();
    std::vector<DeliveryItem> batch;
    int pending = 0;
    for (auto _ : state) {
        callback(KindOrder, &envelope, account);
        if (++pending == 64) {
            batch.clear();
            gateway.queues().takeAll(DeliveryQueues::Orders, batch);
            for (const DeliveryItem &item : batch)
                gateway.control().FreeMessageData(item.envelope);
            pending = 0;
        }
    }
}
BENCHMARK(BM_DeliverAndDrainOrders);

} // namespace

BENCHMARK_MAIN();
