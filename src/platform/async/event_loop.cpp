#include "event_loop.h"

#include <QEvent>

void runQueuedWork()
{
    if (!QCoreApplication::instance())
        return;
    // What runs may queue more (a resumed step's next one, a deletion it asks for); a few rounds
    // take those, without spinning on work that requeues itself.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {
// Whatever the program or a test left queued runs before the application object goes.
void runQueuedWorkAtEnd()
{
    qAddPostRoutine(runQueuedWork);
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(runQueuedWorkAtEnd)
