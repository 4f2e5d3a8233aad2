#include "lease_reminders.h"

#include "services/payment_notification_service.h"

namespace payments {

QCoro::Task<> rescheduleLeaseReminders(ContractModel lease, QString propertyTitle)
{
    // Both service calls log their own failures and never throw.
    co_await PaymentNotificationService::cancelContractNotifications(lease.id());
    if (lease.autoReminders())
        co_await PaymentNotificationService::scheduleContractNotifications(lease, propertyTitle);
}

} // namespace payments
