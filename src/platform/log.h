#pragma once

#include <QString>
#include <QStringList>

// Debug output, one line per event ("✅ …", "❌ …", "⚠️ …", "ℹ️ …"). There is no log file.
void logLine(const QString &line);

// Collects every line logged while it lives, for tests; lines still go to the debug output.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const { return m_lines; }
    // Lines that start with `prefix`.
    QStringList linesStartingWith(const QString &prefix) const;
    bool contains(const QString &line) const { return m_lines.contains(line); }
    bool anyContains(const QString &part) const;
    void clear() { m_lines.clear(); }

private:
    friend void logLine(const QString &line);
    QStringList m_lines;
};
