/*
 * Sets the lease screens' text table and hands their error and success messages to the snack bar
 * messenger.
 */
#include "contracts_screen_state.h"

#include "app/shell/snack_bar_messenger.h"

ContractsScreenState::ContractsScreenState(QObject *parent) : ScreenState(parent)
{
    setTextTable(QStringLiteral("ContractsTranslations"));
}

void ContractsScreenState::_showError(SnackBarMessenger &messenger, const QString &message)
{
    messenger.showError(message, true, SnackBarMessenger::kDefaultMs);
}

void ContractsScreenState::showError(const QString &message)
{
    // Without a container the message is dropped, not kept for later, and messenger() is never
    // called.
    if (container())
        _showError(messenger(), message);
}

void ContractsScreenState::showSuccess(const QString &message)
{
    if (container())
        messenger().showSuccess(message);
}
