#pragma once

#include "app/shell/screen_state.h"

class SnackBarMessenger;

// What the lease screens share over the screen base: their texts and the red error snack bar.
class ContractsScreenState : public ScreenState {
    Q_OBJECT
public:
    using ScreenState::ScreenState;

    // The lease text of `key`; views pass `language` so that the binding follows a change.
    Q_INVOKABLE QString t(const QString &key, const QString &language) const;
    QString t(const QString &key) const { return t(key, language()); }

    // The red floating error snack bar of the lease screens, for any screen's messages.
    static void _showError(SnackBarMessenger &messenger, const QString &message);

protected:
    void showError(const QString &message);
    void showSuccess(const QString &message);
};
