#pragma once

#include <QString>
#include <optional>

// The signed-in user as every screen sees it. Replaced whole on every change.
struct AuthState {
    bool isLoggedIn = false;
    std::optional<QString> email;
    std::optional<QString> fullName;
    std::optional<QString> uid;

    static AuthState signedOut() { return {}; }
    static AuthState signedIn(std::optional<QString> email, std::optional<QString> fullName, QString uid)
    {
        return AuthState{true, std::move(email), std::move(fullName), std::move(uid)};
    }
    // What the first-screen decision asks: signed in with a user id.
    bool hasUser() const { return isLoggedIn && uid && !uid->isEmpty(); }
};
