/*
 * Builds the chips from pairs of key and label and keeps the chosen key; the choice reads no logs.
 */
#include "admin_activity_logs_page.h"

#include "translate/admin/admin_translations.h"

QList<FilterChip> AdminActivityLogsPageState::chips() const
{
    const std::pair<const char *, const char *> chips[] = {
        {"all", "filterAll"}, {"login", "logLogin"}, {"create", "logCreate"}, {"update", "logUpdate"}, {"delete", "logDelete"}};
    QList<FilterChip> out;
    for (const auto &[key, label] : chips)
        out.append({.key = QString::fromLatin1(key), .label = AdminConsoleTranslations::text(QString::fromLatin1(label))});
    return out;
}

void AdminActivityLogsPageState::selectLogType(const QString &key)
{
    // Tapping the selected chip again sends no signal, so bindings on it are not evaluated for
    // nothing.
    if (key == m_selectedLogType)
        return;
    m_selectedLogType = key;
    emit selectedLogTypeChanged();
}
