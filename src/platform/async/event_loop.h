#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>

// Runs `f` on the event loop after the current event has been handled; order of posting is kept.
inline void postToLoop(std::function<void()> f)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}
