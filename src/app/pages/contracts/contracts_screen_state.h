#pragma once

#include "app/shell/screen_state.h"

class SnackBarMessenger;

// What the lease screens share over the screen base: their texts and the red error snack bar.
class ContractsScreenState : public ScreenState {
    Q_OBJECT
public:
    // The lease screens' texts are the contracts table's (t()).
    explicit ContractsScreenState(QObject *parent = nullptr);

    // The red floating error snack bar of the lease screens, for any screen's messages.
    static void _showError(SnackBarMessenger &messenger, const QString &message);

protected:
    void showError(const QString &message);
    void showSuccess(const QString &message);
};
