/*
 * Talks to a cloud accounts service over HTTP and holds one signed-in session in memory, with its
 * refresh token also written to a vault. Account calls go through `callAccounts` and token
 * renewals straight to `post`, which turns transport failures, unreadable replies and service
 * errors into `FirebaseAuthException`. The session is the uid, the tokens, the cached user and the
 * time of the last password check; `m_generation` changes whenever a session is opened, restored
 * or closed, so that code resuming after a wait can tell whether its session is still the open
 * one. A sign-in only opens the session in memory, and `keepSession` must follow for it to outlast
 * the process. Likewise `closeSession` clears the memory and `forgetKeptSession` the vault.
 */
#include "cloud_accounts.h"

#include "../local/local_session_vault.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"
#include "platform/record_text.h"

#include <QHash>
#include <QUrlQuery>

namespace fb::cloud {

namespace {

FirebaseAuthException authError(const char *code, const char *message)
{
    return FirebaseAuthException(QString::fromLatin1(code), QString::fromUtf8(message));
}

FirebaseAuthException networkFailed()
{
    return authError("network-request-failed",
                     "A network error (such as timeout, interrupted connection or unreachable host) has occurred.");
}

FirebaseAuthException noCurrentUser()
{
    return authError("no-current-user", "No user is currently signed in.");
}

// Counts code points, not UTF-16 units: three emoji outside the basic plane are six `QChar`s but
// only three characters here, and are refused. Runs before the request, so a short password is not
// sent at all.
void requireStrong(const QString &password)
{
    if (password.toUcs4().size() < 6)
        throw authError("weak-password", "Password should be at least 6 characters.");
}

// True only for a JSON boolean `true`. A missing key, a null or the text "true" all read as false.
bool flag(const Value &v, const char *key)
{
    auto it = v.find(key);
    return it != v.end() && it->is_boolean() && it->get<bool>();
}

Value json(const QString &s) { return Value(s.toStdString()); }

} // namespace

// Only the part before the first colon is looked up: "WEAK_PASSWORD : Password should be longer"
// gives "WEAK_PASSWORD" and so weak-password. This class also calls it with a bare code for
// failures it finds itself, so that they look the same as those the service reports.
FirebaseAuthException CloudAccounts::errorFor(const QString &serverMessage)
{
    // "CODE" or "CODE : explanation".
    const QString code = serverMessage.section(QLatin1Char(':'), 0, 0).trimmed();
    struct Mapped {
        const char *code;
        const char *message;
    };
    // Built once, at the first failure. The entries point at string literals, which live as long
    // as the program, so handing out the pointers is fine.
    static const QHash<QString, Mapped> table = {
        {QStringLiteral("EMAIL_EXISTS"),
         {"email-already-in-use", "The email address is already in use by another account."}},
        {QStringLiteral("EMAIL_NOT_FOUND"),
         {"user-not-found", "There is no user record corresponding to this identifier. The user may have been deleted."}},
        {QStringLiteral("USER_NOT_FOUND"),
         {"user-not-found", "There is no user record corresponding to this identifier. The user may have been deleted."}},
        {QStringLiteral("INVALID_PASSWORD"),
         {"wrong-password", "The password is invalid or the user does not have a password."}},
        {QStringLiteral("MISSING_PASSWORD"),
         {"wrong-password", "The password is invalid or the user does not have a password."}},
        // The service no longer tells an unknown address from a wrong password.
        {QStringLiteral("INVALID_LOGIN_CREDENTIALS"),
         {"wrong-password", "The password is invalid or the user does not have a password."}},
        {QStringLiteral("USER_DISABLED"), {"user-disabled", "The user account has been disabled by an administrator."}},
        {QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"),
         {"too-many-requests", "Access to this account has been temporarily disabled due to many failed login "
                               "attempts. Try again later."}},
        {QStringLiteral("QUOTA_EXCEEDED"),
         {"too-many-requests", "We have blocked all requests from this device due to unusual activity. Try again "
                               "later."}},
        {QStringLiteral("WEAK_PASSWORD"), {"weak-password", "Password should be at least 6 characters."}},
        {QStringLiteral("INVALID_EMAIL"), {"invalid-email", "The email address is badly formatted."}},
        {QStringLiteral("MISSING_EMAIL"), {"invalid-email", "The email address is badly formatted."}},
        {QStringLiteral("OPERATION_NOT_ALLOWED"),
         {"operation-not-allowed", "Password sign-in is disabled for this project."}},
        {QStringLiteral("PASSWORD_LOGIN_DISABLED"),
         {"operation-not-allowed", "Password sign-in is disabled for this project."}},
        {QStringLiteral("CREDENTIAL_TOO_OLD_LOGIN_AGAIN"),
         {"requires-recent-login", "This operation is sensitive and requires recent authentication. Log in again "
                                   "before retrying this request."}},
        // The sign-in no longer holds (password changed, account changed elsewhere): sign in again.
        {QStringLiteral("TOKEN_EXPIRED"),
         {"requires-recent-login", "This operation is sensitive and requires recent authentication. Log in again "
                                   "before retrying this request."}},
        {QStringLiteral("INVALID_ID_TOKEN"),
         {"requires-recent-login", "This operation is sensitive and requires recent authentication. Log in again "
                                   "before retrying this request."}},
        {QStringLiteral("INVALID_REFRESH_TOKEN"),
         {"requires-recent-login", "This operation is sensitive and requires recent authentication. Log in again "
                                   "before retrying this request."}},
        {QStringLiteral("INVALID_OOB_CODE"),
         {"invalid-action-code", "The action code is invalid. This can happen if the code is malformed, expired, "
                                 "or has already been used."}},
        {QStringLiteral("EXPIRED_OOB_CODE"), {"expired-action-code", "The action code has expired."}},
        {QStringLiteral("USER_MISMATCH"),
         {"user-mismatch", "The supplied credentials do not correspond to the previously signed in user."}},
        {QStringLiteral("INVALID_IDP_RESPONSE"),
         {"invalid-credential", "The supplied auth credential is malformed or has expired."}},
        {QStringLiteral("INVALID_CREDENTIAL"),
         {"invalid-credential", "The supplied auth credential is malformed or has expired."}},
    };
    // A code without an entry becomes internal-error with the code itself as the message, which
    // keeps it visible in logs; an empty text gets a general message instead.
    const auto it = table.constFind(code);
    if (it == table.constEnd())
        return FirebaseAuthException(QStringLiteral("internal-error"),
                                     code.isEmpty() ? QStringLiteral("The accounts service failed.") : code);
    return authError(it->code, it->message);
}

namespace {
// The accounts services' origin: each service's own host, or, where ZELVO_FIREBASE_AUTH_URL gives an
// https origin, that origin with the service's host as the first segment of the path.
QString accountsOrigin(const QString &service)
{
    const QString production = QStringLiteral("https://") + service;
    const QString given = http::serviceOrigin("ZELVO_FIREBASE_AUTH_URL", production);
    // Production keeps the service's host as the origin. With an override, both services share one
    // origin and are told apart by the first path segment, the same layout the emulator URLs use.
    return given == production ? production : given + QLatin1Char('/') + service;
}
} // namespace

CloudAccounts::CloudAccounts(const FirebaseOptions &options, const QString &dataDir)
    : m_options(options),
      m_vault(std::make_unique<local::SessionVault>(dataDir, local::SessionVault::defaultKeychain(),
                                                    local::SessionVault::defaultTimeoutMs(),
                                                    QStringLiteral("cloud-session")))
{
}

// Defined here and not in the header, where `SessionVault` is only declared: destroying the
// `unique_ptr` needs the complete type.
CloudAccounts::~CloudAccounts() = default;

// `method` is the verb after the colon, so "lookup" ends the path with "accounts:lookup". A
// configured emulator host takes precedence over the environment override and is reached over
// plain http. Without an API key the URL has no query.
QUrl CloudAccounts::accountsUrl(const QString &method) const
{
    const QString host = m_options.authEmulatorHost;
    QUrl url(host.isEmpty() ? accountsOrigin(QStringLiteral("identitytoolkit.googleapis.com")) + QStringLiteral("/v1/accounts:") + method
                            : QStringLiteral("http://") + host + QStringLiteral("/identitytoolkit.googleapis.com/v1/accounts:") + method);
    if (!m_options.apiKey.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("key"), m_options.apiKey);
        url.setQuery(query);
    }
    return url;
}

QUrl CloudAccounts::tokenUrl() const
{
    const QString host = m_options.authEmulatorHost;
    QUrl url(host.isEmpty() ? accountsOrigin(QStringLiteral("securetoken.googleapis.com")) + QStringLiteral("/v1/token")
                            : QStringLiteral("http://") + host + QStringLiteral("/securetoken.googleapis.com/v1/token"));
    if (!m_options.apiKey.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("key"), m_options.apiKey);
        url.setQuery(query);
    }
    return url;
}

// Returns a JSON object or throws; callers can look up keys in the result without checking its
// type. It changes no session state, so a failed request by itself leaves the sign-in as it was.
QCoro::Task<Value> CloudAccounts::post(QUrl url, QByteArray contentType, QByteArray body) const
{
    // Passwords and tokens travel in these requests: https, or plain http to an emulator on this machine.
    try {
        http::requireSecureEndpoint(url);
    } catch (const Exception &e) {
        // Rethrown as an authentication failure so that callers have one exception type to handle;
        // the endpoint check's own message is kept.
        throw FirebaseAuthException(QStringLiteral("internal-error"), e.message());
    }
    std::optional<http::Response> response;
    http::Headers headers;
    headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    if (!m_languageCode.isEmpty())
        headers.append(qMakePair(QByteArray("X-Firebase-Locale"), m_languageCode.toUtf8()));
    try {
        // Not a braced temporary inside the co_await: g++ 12 miscompiles that.
        QCoro::Task<http::Response> sending = m_http.post(url, headers, body, kRequestTimeoutMs);
        response = co_await std::move(sending);
    } catch (const Exception &) {
        throw networkFailed();
    }
    Value reply;
    try {
        reply = Value::parse(response->body.toStdString());
    } catch (const std::exception &) {
        // A body that is not JSON often comes from something in front of the service. With a 5xx
        // status it counts as an outage (network-request-failed); with any other status, 200
        // included, it is internal-error.
        if (response->statusCode >= 500)
            throw networkFailed();
        throw authError("internal-error", "The accounts service sent an unreadable reply.");
    }
    // Examples: 400 with the message "EMAIL_EXISTS" becomes email-already-in-use; 503 with JSON
    // but no message becomes network-request-failed; 400 without a message becomes internal-error.
    // A 5xx that does carry a message goes through the table like any other.
    if (response->statusCode != 200) {
        const auto error = reply.find("error");
        const QString message = error != reply.end() && error->is_object() ? value::textOf(*error, "message") : QString();
        if (message.isEmpty() && response->statusCode >= 500)
            throw networkFailed();
        throw errorFor(message);
    }
    if (!reply.is_object())
        throw authError("internal-error", "The accounts service sent an unreadable reply.");
    co_return reply;
}

QCoro::Task<Value> CloudAccounts::callAccounts(QString method, Value body) const
{
    co_return co_await post(accountsUrl(method), "application/json", QByteArray::fromStdString(body.dump()));
}

// The key names are parameters because the two endpoints spell them differently: "idToken" in
// account replies, "id_token" in renewals. Throws unless both tokens are there, so a session is
// not opened or renewed with half a pair.
CloudAccounts::Tokens CloudAccounts::tokensOf(const Value &reply, const char *idKey, const char *refreshKey,
                                              const char *expiresKey)
{
    Tokens t;
    t.idToken = value::textOf(reply, idKey);
    t.refreshToken = value::textOf(reply, refreshKey);
    // The lifetime is read as text and turned into a number; missing, unparsable, zero or negative
    // values fall back to one hour. "3600" received at time T gives an expiry of T + 3,600,000 ms
    // on the local clock.
    const qint64 seconds = value::textOf(reply, expiresKey).toLongLong();
    t.expiresAtMs = Clock::nowMs() + (seconds > 0 ? seconds : 3600) * 1000;
    if (t.idToken.isEmpty() || t.refreshToken.isEmpty())
        throw authError("internal-error", "The accounts service sent no sign-in.");
    return t;
}

// Empty texts become absent optionals, so "no address" has one representation and `User`
// comparisons stay meaningful.
User CloudAccounts::userOf(const Value &record)
{
    User u;
    u.uid = value::textOf(record, "localId");
    const QString email = value::textOf(record, "email");
    if (!email.isEmpty())
        u.email = email;
    const QString name = value::textOf(record, "displayName");
    if (!name.isEmpty())
        u.displayName = name;
    u.emailVerified = flag(record, "emailVerified");
    return u;
}

// Starts a new generation, which makes replies still under way for the previous session
// recognisable as stale. It sets the password-check time to now, so a caller that opens a session
// without checking a password has to put the old time back, as `updatePassword` does. `m_user` is
// left alone and the vault is not written.
void CloudAccounts::openSession(const QString &uid, Tokens tokens)
{
    ++m_generation;
    m_uid = uid;
    m_tokens = std::move(tokens);
    m_authTimeMs = Clock::nowMs();
}

// Works from the vault alone, without a request, so the user returned is as it was when last
// saved; `lookup` brings it up to date. A record that does not parse, or lacks the uid or the
// refresh token, is cleared and counts as signed out.
std::optional<User> CloudAccounts::restore()
{
    const auto kept = m_vault->load();
    if (!kept)
        return std::nullopt;
    Value v;
    try {
        v = Value::parse(kept->toStdString());
    } catch (const std::exception &) {
        m_vault->clear();
        return std::nullopt;
    }
    const QString uid = value::textOf(v, "uid");
    const QString refresh = value::textOf(v, "refreshToken");
    if (uid.isEmpty() || refresh.isEmpty()) {
        m_vault->clear();
        return std::nullopt;
    }
    ++m_generation;
    m_uid = uid;
    // No ID token is kept, so the first `idToken` call finds it empty and renews it with the
    // refresh token.
    m_tokens = Tokens{QString(), refresh, 0};
    // A record without a time gets 0, which `requireRecentLogin` treats as long ago. A kept time
    // still counts: after a restart two minutes after signing in, a password change is allowed for
    // three more.
    m_authTimeMs = v.value("authTime", qint64(0));
    User u;
    u.uid = uid;
    if (const QString email = value::textOf(v, "email"); !email.isEmpty())
        u.email = email;
    if (const QString name = value::textOf(v, "displayName"); !name.isEmpty())
        u.displayName = name;
    u.emailVerified = flag(v, "emailVerified");
    m_user = u;
    return u;
}

QCoro::Task<User> CloudAccounts::passwordSignIn(QString email, QString password, QString method, Value extra)
{
    // Holds the object while the coroutine is suspended; without it, the last owner could let go
    // during the request and the code after the wait would use freed members. The other coroutines
    // that take `keep` do so for the same reason. It requires that the object is owned by a
    // `shared_ptr`.
    auto keep = shared_from_this();
    Value body = std::move(extra);
    body["email"] = json(email);
    body["password"] = json(password);
    body["returnSecureToken"] = true;
    const Value reply = co_await callAccounts(method, body);
    Tokens tokens = tokensOf(reply, "idToken", "refreshToken", "expiresIn");
    // The sign-in reply is not used for the profile: the account is read with the new token, which
    // also brings `emailVerified` and rejects a disabled account. `lookup` would not do here,
    // because it works on the open session and this one is not open yet.
    const User user = co_await accountOf(tokens.idToken);
    if (user.uid != value::textOf(reply, "localId"))
        throw errorFor(QStringLiteral("USER_NOT_FOUND"));
    // Only a complete sign-in replaces the open one.
    openSession(user.uid, std::move(tokens));
    m_user = user;
    co_return user;
}

// No length check here, unlike `signUp`: a short password is left to the service to judge.
QCoro::Task<User> CloudAccounts::signIn(QString email, QString password)
{
    co_return co_await passwordSignIn(email, password, QStringLiteral("signInWithPassword"), Value::object());
}

QCoro::Task<User> CloudAccounts::signUp(QString email, QString password)
{
    requireStrong(password);
    co_return co_await passwordSignIn(email, password, QStringLiteral("signUp"), Value::object());
}

// Does nothing when signed out. The whole record is built before the wait, so a session change
// during the save cannot mix two accounts in it. Call it after each change of the refresh token or
// the vault keeps an outdated one.
QCoro::Task<void> CloudAccounts::keepSession()
{
    auto keep = shared_from_this();
    if (m_uid.isEmpty())
        co_return;
    Value v = Value::object();
    v["uid"] = json(m_uid);
    v["refreshToken"] = json(m_tokens.refreshToken);
    v["authTime"] = m_authTimeMs;
    // The profile is written only if it belongs to the open uid; otherwise the record holds just
    // the uid, the refresh token and the time, which is enough for `restore`.
    if (m_user && m_user->uid == m_uid) {
        if (m_user->email)
            v["email"] = json(*m_user->email);
        if (m_user->displayName)
            v["displayName"] = json(*m_user->displayName);
        v["emailVerified"] = m_user->emailVerified;
    }
    co_await m_vault->save(QByteArray::fromStdString(v.dump()));
}

// Synchronous, so the session is gone as soon as it returns. Moving the generation on keeps a
// renewal still under way from storing its tokens into the emptied session.
void CloudAccounts::closeSession()
{
    ++m_generation;
    m_uid.clear();
    m_tokens = {};
    m_user.reset();
    m_authTimeMs = 0;
}

QCoro::Task<void> CloudAccounts::forgetKeptSession()
{
    auto keep = shared_from_this();
    co_await m_vault->clear();
}

// Needs no session: the address alone names the account.
QCoro::Task<void> CloudAccounts::sendPasswordReset(QString email)
{
    auto keep = shared_from_this();
    Value body = Value::object();
    body["requestType"] = "PASSWORD_RESET";
    body["email"] = json(email);
    co_await callAccounts(QStringLiteral("sendOobCode"), body);
}

QCoro::Task<void> CloudAccounts::sendVerification(QString uid)
{
    auto keep = shared_from_this();
    if (uid != m_uid)
        throw noCurrentUser();
    const QString token = co_await idToken(false);
    Value body = Value::object();
    body["requestType"] = "VERIFY_EMAIL";
    body["idToken"] = json(token);
    co_await callAccounts(QStringLiteral("sendOobCode"), body);
}

// Reads no session state and changes none, so it also serves tokens that are not part of the open
// session yet. An empty or missing list of users means that the account is gone.
QCoro::Task<User> CloudAccounts::accountOf(QString token) const
{
    Value body = Value::object();
    body["idToken"] = json(token);
    const Value reply = co_await callAccounts(QStringLiteral("lookup"), body);
    const auto users = reply.find("users");
    if (users == reply.end() || !users->is_array() || users->empty())
        throw errorFor(QStringLiteral("USER_NOT_FOUND"));
    const Value &record = users->front();
    if (flag(record, "disabled"))
        throw errorFor(QStringLiteral("USER_DISABLED"));
    co_return userOf(record);
}

QCoro::Task<User> CloudAccounts::lookup(QString uid)
{
    auto keep = shared_from_this();
    if (uid != m_uid)
        throw noCurrentUser();
    const QString token = co_await idToken(false);
    User user = co_await accountOf(token);
    if (user.uid != uid)
        throw errorFor(QStringLiteral("USER_NOT_FOUND"));
    // The session may have changed during the two waits. The caller still gets its answer, but the
    // cached user is replaced only while the same uid is signed in.
    if (m_uid == uid)
        m_user = user;
    co_return user;
}

QCoro::Task<User> CloudAccounts::reauthenticate(QString uid, QString email, QString password)
{
    auto keep = shared_from_this();
    Value body = Value::object();
    body["email"] = json(email);
    body["password"] = json(password);
    body["returnSecureToken"] = true;
    const Value reply = co_await callAccounts(QStringLiteral("signInWithPassword"), body);
    // Valid credentials of another account fail here with user-mismatch, before the open session
    // is touched.
    if (value::textOf(reply, "localId") != uid)
        throw errorFor(QStringLiteral("USER_MISMATCH"));
    // A sign-out during the request must not be undone by its reply, so the fresh tokens are
    // dropped.
    if (m_uid != uid)
        throw noCurrentUser();
    // The fresh sign-in replaces the open one: its tokens are the recent ones.
    openSession(uid, tokensOf(reply, "idToken", "refreshToken", "expiresIn"));
    // Saved before the lookup, so that the new refresh token is kept even if reading the profile
    // fails.
    co_await keepSession();
    co_return co_await lookup(uid);
}

// A local check that saves a request. The limit is inclusive: exactly 300,000 ms after the
// password check still passes, one more fails with requires-recent-login.
void CloudAccounts::requireRecentLogin() const
{
    if (Clock::nowMs() - m_authTimeMs > Auth::kRecentLoginMs)
        throw errorFor(QStringLiteral("CREDENTIAL_TOO_OLD_LOGIN_AGAIN"));
}

QCoro::Task<void> CloudAccounts::updatePassword(QString uid, QString newPassword)
{
    auto keep = shared_from_this();
    if (uid != m_uid)
        throw noCurrentUser();
    requireRecentLogin();
    requireStrong(newPassword);
    // Taken before the first wait. Renewing the ID token does not change the generation, so a
    // renewal inside this call does not make the reply look stale.
    const quint64 generation = m_generation;
    const QString token = co_await idToken(false);
    Value body = Value::object();
    body["idToken"] = json(token);
    body["password"] = json(newPassword);
    body["returnSecureToken"] = true;
    const Value reply = co_await callAccounts(QStringLiteral("update"), body);
    // The change ends the old tokens; the reply carries the new ones of this sign-in.
    if (generation != m_generation)
        co_return;
    // Setting a new password is not a check of the old one, so the earlier time is put back after
    // `openSession`. With a sign-in at 10:00 and a change at 10:04, a deletion at 10:06 still asks
    // for a new sign-in.
    const qint64 authTime = m_authTimeMs;
    openSession(uid, tokensOf(reply, "idToken", "refreshToken", "expiresIn"));
    m_authTimeMs = authTime;
    co_await keepSession();
}

// Removes the account at the service only. The session in memory and the vault record stay until
// `closeSession` and `forgetKeptSession` are called.
QCoro::Task<void> CloudAccounts::deleteAccount(QString uid)
{
    auto keep = shared_from_this();
    if (uid != m_uid)
        throw noCurrentUser();
    requireRecentLogin();
    const QString token = co_await idToken(false);
    Value body = Value::object();
    body["idToken"] = json(token);
    co_await callAccounts(QStringLiteral("delete"), body);
}

// The code alone identifies the account, so this works signed out. The cached user is not changed;
// a `lookup` is needed before a newly verified address shows.
QCoro::Task<void> CloudAccounts::applyActionCode(QString code)
{
    auto keep = shared_from_this();
    Value body = Value::object();
    body["oobCode"] = json(code);
    co_await callAccounts(QStringLiteral("update"), body);
}

QCoro::Task<void> CloudAccounts::confirmPasswordReset(QString code, QString newPassword)
{
    auto keep = shared_from_this();
    requireStrong(newPassword);
    Value body = Value::object();
    body["oobCode"] = json(code);
    body["newPassword"] = json(newPassword);
    co_await callAccounts(QStringLiteral("resetPassword"), body);
}

QCoro::Task<QString> CloudAccounts::verifyPasswordResetCode(QString code)
{
    auto keep = shared_from_this();
    // Without a new password the service only checks the code and names its address.
    Value body = Value::object();
    body["oobCode"] = json(code);
    const Value reply = co_await callAccounts(QStringLiteral("resetPassword"), body);
    // The service names the purpose of the code. One issued for something else, such as verifying
    // an address, is refused as invalid-action-code instead of returning its address.
    if (value::textOf(reply, "requestType") != QLatin1String("PASSWORD_RESET"))
        throw errorFor(QStringLiteral("INVALID_OOB_CODE"));
    co_return value::textOf(reply, "email");
}

// Tries three ways in order: the token in memory, the answer of a renewal already running for this
// session, and a renewal of its own. A forced call goes straight to the last.
QCoro::Task<QString> CloudAccounts::idToken(bool forceRefresh)
{
    auto keep = shared_from_this();
    if (m_uid.isEmpty() || m_tokens.refreshToken.isEmpty())
        throw noCurrentUser();
    // A one-hour token received at 10:00 is reused until just before 10:55 and renewed from then
    // on, so a request made with it has at least about five minutes before it expires.
    if (!forceRefresh && !m_tokens.idToken.isEmpty() && Clock::nowMs() < m_tokens.expiresAtMs - kRenewBeforeMs)
        co_return QString(m_tokens.idToken); // a copy: returning the member would move it out
    if (!forceRefresh && m_renewing == m_generation) {
        Completer<QString> answer;
        m_tokenWaiters.push_back(answer);
        co_return co_await answer;
    }
    const quint64 generation = m_generation;
    m_renewing = generation;
    QString token;
    // The failure is held back and not thrown at once, because the waiting callers must be
    // answered first; otherwise they would stay suspended.
    std::exception_ptr failure;
    try {
        token = co_await refreshIdToken();
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared only if it still names this generation, so a late renewal of an earlier session does
    // not erase the mark of a newer one.
    if (m_renewing == generation)
        m_renewing.reset();
    // The list is emptied before anyone is answered, so a caller that queues again on resuming
    // adds to a new list and not to the one being walked.
    for (Completer<QString> &waiter : std::exchange(m_tokenWaiters, {})) {
        if (failure)
            waiter.fail(failure);
        else
            waiter.complete(token);
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return token;
}

// Stores the renewed tokens without starting a new generation: it is still the same sign-in. The
// time of the password check stays too, so renewing does not count as a recent login.
QCoro::Task<QString> CloudAccounts::refreshIdToken()
{
    auto keep = shared_from_this();
    const quint64 generation = m_generation;
    const QString uid = m_uid;
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), m_tokens.refreshToken);
    const Value reply = co_await post(tokenUrl(), "application/x-www-form-urlencoded",
                                      form.toString(QUrl::FullyEncoded).toUtf8());
    Tokens fresh = tokensOf(reply, "id_token", "refresh_token", "expires_in");
    // Checked before anything is stored, so tokens of another account cannot end up under this
    // uid.
    if (value::textOf(reply, "user_id") != uid)
        throw errorFor(QStringLiteral("USER_MISMATCH"));
    if (generation != m_generation)
        co_return fresh.idToken; // signed out or in again meanwhile: the answer is for the caller only
    // The vault holds no ID token, so it needs writing only when the service issued a different
    // refresh token. The comparison has to come before the move below replaces the old one.
    const bool newRefreshToken = fresh.refreshToken != m_tokens.refreshToken;
    const QString token = fresh.idToken;
    m_tokens = std::move(fresh);
    if (newRefreshToken)
        co_await keepSession();
    co_return token;
}

} // namespace fb::cloud
