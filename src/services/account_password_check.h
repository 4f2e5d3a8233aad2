#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class FirebaseAuthService;

// The checks and the re-authentication that FirebaseAuthService::deleteUser makes, with the same
// failures and texts, and nothing deleted: the account deletion checks the password before it
// removes anything.
QCoro::Task<> checkPasswordForDeletion(FirebaseAuthService &service, QString password);
