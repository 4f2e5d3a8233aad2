#pragma once

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class FirebaseAuthService;
class QObject;

// The signed-in account's verified flag after a reload from the accounts service; none when
// nobody is signed in or the reload failed (the caller tries again later).
QCoro::Task<std::optional<bool>> reloadedEmailVerified(FirebaseAuthService &service);

// Runs `check` every `intervalMs` (read at each round) for as long as `owner` lives and `verified`
// answers false.
void repeatUntilVerified(QObject *owner, const int &intervalMs, std::function<bool()> verified,
                         std::function<void()> check);
