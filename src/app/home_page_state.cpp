/*
 * Keeps the selected tab within range and signals real changes only.
 */
#include "home_page_state.h"

void HomePageState::select(int index)
{
    if (index < 0 || index >= kTabCount || index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}
