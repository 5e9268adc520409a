#pragma once

#include <QString>

#include <memory>

namespace velmora {

class AuditTrail;
class RecordsConsumers;
class ShutdownSequence;
class TThostControl;

// The audit trail in the running terminal: every request the library is handed (through the
// library wrapper's request observer) and every order and trade record the worker takes (in
// front of the stores) become lines of "log/audit-YYYYMMDD.csv". The writer thread starts
// here and is joined in the shutdown's FreeObjects step, after the worker and the library
// have stopped, with a last flush.
class AuditWiring
{
public:
    static std::shared_ptr<AuditTrail> attach(const QString &logDir, TThostControl &control,
                                              RecordsConsumers &consumers,
                                              ShutdownSequence &shutdown);
    // The trail runs and both sources feed it.
    static bool isWired(const AuditTrail *trail, const TThostControl &control,
                        const RecordsConsumers &consumers);
};

} // namespace velmora
