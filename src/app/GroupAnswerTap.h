#pragma once

#include "app/ForwardingConsumers.h"

namespace velmora {

class AccountDirectory;
class GroupTally;

// In front of the record stores on the session worker: hands the answers to orders and cancels
// to the group tally (an order's first real status, a cancelled order, a refused cancel), and
// lets it post its summary after the store has posted the answer's own line.
class GroupAnswerTap : public ForwardingConsumers
{
public:
    GroupAnswerTap(GroupTally &tally, const AccountDirectory &accounts);

    void takeOrder(const DeliveryItem &delivery) override;
    void takeFailedCancel(const DeliveryItem &delivery) override;
    void finishOrderRecord() override;

private:
    GroupTally &m_tally;
    const AccountDirectory &m_accounts;
};

} // namespace velmora
