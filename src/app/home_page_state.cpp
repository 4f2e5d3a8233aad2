#include "home_page_state.h"

QStringList HomePageState::tabKeys()
{
    return {QStringLiteral("dashboard"), QStringLiteral("properties"), QStringLiteral("tenants"),
            QStringLiteral("contracts"), QStringLiteral("profile")};
}

QStringList HomePageState::tabScreens()
{
    return {QStringLiteral("DashboardPage"), QStringLiteral("PropertiesPage"), QStringLiteral("TenantsPage"),
            QStringLiteral("ContractsPage"), QStringLiteral("ProfilePage")};
}

void HomePageState::select(int index)
{
    if (index < 0 || index >= tabKeys().size() || index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}
