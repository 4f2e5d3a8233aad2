/*
 * Copies each logged line into every living capture, then writes it to Qt's debug output. A
 * capture enters the shared list when built and leaves it when destroyed, so the list's raw
 * pointers stay valid.
 */
#include "log.h"

#include <QDebug>
#include <vector>

namespace {
std::vector<LogCapture *> &captures()
{
    static std::vector<LogCapture *> all;
    return all;
}
} // namespace

void logLine(const QString &line)
{
    for (LogCapture *capture : captures())
        capture->m_lines.append(line);
    // Without noquote() the string would be printed in quotes and escaped.
    qDebug().noquote() << line;
}

LogCapture::LogCapture() { captures().push_back(this); }

LogCapture::~LogCapture() { std::erase(captures(), this); }

QStringList LogCapture::linesStartingWith(const QString &prefix) const
{
    QStringList out;
    for (const QString &l : m_lines)
        if (l.startsWith(prefix))
            out.append(l);
    return out;
}

bool LogCapture::anyContains(const QString &part) const
{
    for (const QString &l : m_lines)
        if (l.contains(part))
            return true;
    return false;
}
