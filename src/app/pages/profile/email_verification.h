#pragma once

#include <QCoro/QCoroTask>
#include <optional>

class FirebaseAuthService;

// The signed-in account's verified flag after a reload from the accounts service; none when
// nobody is signed in or the reload failed (the caller tries again later).
QCoro::Task<std::optional<bool>> reloadedEmailVerified(FirebaseAuthService &service);
