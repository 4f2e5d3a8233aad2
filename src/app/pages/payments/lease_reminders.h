#pragma once

#include "models/contract_model.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace payments {

// After a payment of the lease is saved or deleted: its reminders are cancelled and, when the lease
// has automatic reminders, scheduled again, so that a paid period's overdue notice stops. Never fails.
QCoro::Task<> rescheduleLeaseReminders(ContractModel lease, QString propertyTitle);

} // namespace payments
