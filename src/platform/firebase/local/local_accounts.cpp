/*
 * Keeps e-mail and password accounts, sign-in tokens, one-time codes and one setting in a single
 * SQLite file. open() picks a writable or read-only connection, and the methods then share it
 * through m_db. Each SQL statement goes through the Statement wrapper, which turns SQLite errors
 * into internal-error exceptions. Password hashing is slow, so the coroutines send it to a worker
 * thread with copies of their data, while database calls stay on the calling thread. Because the
 * database can change during that wait, the steps after a co_await rely on constraints or row
 * counts rather than on earlier checks.
 */
#include "local_accounts.h"

#include "../auth.h"
#include "platform/async/clock.h"
#include "platform/private_files.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <sodium.h>
#include <sqlite3.h>

namespace fb::local {

namespace {

FirebaseAuthException authError(const char *code, const char *message)
{
    return FirebaseAuthException(QString::fromLatin1(code), QString::fromUtf8(message));
}

void ensureSodium()
{
    // sodium_init() returns 0 on first success, 1 when already initialised and -1 on failure. The
    // static runs it once per process, so a failed start is remembered and each later call throws
    // as well.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw authError("internal-error", "The password hashing library could not start.");
}

// The argument counts random bytes, not characters. Unpadded base64 gives 43 characters for 32
// bytes and 32 characters for 24, all from the URL alphabet, so the result can go into a link
// unescaped.
QByteArray randomText(int bytes)
{
    ensureSodium();
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), size_t(raw.size()));
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// 28 letters and digits, like the platform's user ids; safe in object paths and URLs.
QString randomUid()
{
    ensureSodium();
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString uid;
    // sizeof counts the closing NUL, so 63 - 1 = 62 letters and digits remain to choose from.
    // randombytes_uniform() draws without the bias that a plain modulo would give.
    for (int i = 0; i < 28; ++i)
        uid += QLatin1Char(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
    return uid;
}

// Tokens and codes are long random values, so a plain fast hash is enough to keep them unusable at rest.
QByteArray secretHash(const QByteArray &secret)
{
    ensureSodium();
    // Unkeyed hash, 32 bytes by default and so 64 hex characters. It has no salt on purpose: the
    // same secret must give the same text, because rows are found by comparing this value in SQL.
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char *>(secret.constData()),
                       size_t(secret.size()), nullptr, 0);
    return QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex();
}

// Worker thread: argon2id hash of a password.
QByteArray hashPassword(QByteArray password)
{
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    // The output string holds its own salt and cost limits, so hashes made with other limits still
    // verify after these constants change. The call fails mainly when the memory for argon2id
    // cannot be had; the empty result then tells the caller, which must test for it before storing
    // anything.
    const int rc = crypto_pwhash_str(out, password.constData(), size_t(password.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(password.data(), size_t(password.size()));
    if (rc != 0)
        return {};
    return QByteArray(out);
}

// Worker thread: whether the password matches the stored hash.
bool checkPasswordHash(QByteArray hash, QByteArray password)
{
    ensureSodium();
    // An empty hash is what passwordHashOf() returns for an account that no longer exists, and it
    // counts as a mismatch.
    const bool ok = !hash.isEmpty() &&
                    crypto_pwhash_str_verify(hash.constData(), password.constData(), size_t(password.size())) == 0;
    sodium_memzero(password.data(), size_t(password.size()));
    return ok;
}

// Owns one prepared statement for the length of a scope. Parameters count from 1 and columns from
// 0. The bind calls return the statement so that they can be chained, and step() must have
// returned true before a column is read.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql)
    {
        // When preparing fails, SQLite leaves m_stmt null, so throwing from the constructor, which
        // skips the destructor, leaks nothing.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw FirebaseAuthException(QStringLiteral("internal-error"), QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement &bind(int i, const QString &s)
    {
        const QByteArray u = s.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy. The UTF-8 buffer dies when this
        // function returns, well before step() reads the parameter.
        sqlite3_bind_text(m_stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int i, const QByteArray &b)
    {
        sqlite3_bind_text(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int i, qint64 v)
    {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Statement &bindNull(int i)
    {
        sqlite3_bind_null(m_stmt, i);
        return *this;
    }
    // true while a row is available
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw FirebaseAuthException(QStringLiteral("internal-error"),
                                    QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt))));
    }
    QString text(int col) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col)),
                                 sqlite3_column_bytes(m_stmt, col));
    }
    QByteArray bytes(int col) const
    {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col)),
                          sqlite3_column_bytes(m_stmt, col));
    }
    bool isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    qint64 integer(int col) const { return sqlite3_column_int64(m_stmt, col); }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied into a QString first, since the buffer belongs to SQLite and is
        // freed on the next line.
        const QString message = QString::fromUtf8(err ? err : "sqlite error");
        sqlite3_free(err);
        throw FirebaseAuthException(QStringLiteral("internal-error"), message);
    }
}

QString emailKey(const QString &email) { return email.toCaseFolded(); }

// readAccount() reads these by position, so the order here and the indexes there must change
// together.
const char *kAccountColumns = "uid, email, display_name, email_verified, disabled";

AccountRecord readAccount(const Statement &s)
{
    AccountRecord a;
    a.uid = s.text(0);
    a.email = s.text(1);
    // display_name may be NULL, and that stays an unset optional instead of becoming an empty
    // name.
    if (!s.isNull(2))
        a.displayName = s.text(2);
    a.emailVerified = s.integer(3) != 0;
    a.disabled = s.integer(4) != 0;
    return a;
}

void requireWellFormed(const QString &email)
{
    if (!isWellFormedEmail(email))
        throw authError("invalid-email", "The email address is badly formatted.");
}

void requireStrong(const QString &password)
{
    // Counts code points, not UTF-16 units: five emoji take ten QChars but count as 5 and are
    // refused. The message spells out the 6, so it has to follow any change of kMinPasswordLength.
    if (password.toUcs4().size() < LocalAccounts::kMinPasswordLength)
        throw authError("weak-password", "Password should be at least 6 characters.");
}

} // namespace

bool isWellFormedEmail(const QString &email)
{
    // One @, something before it, and dot-separated non-empty labels after it. "a@localhost"
    // passes, while "a@b..c", "a@b." and "a@@b" do not. This checks the form only, not whether the
    // address exists.
    static const QRegularExpression re(QStringLiteral("^[^\\s@]+@[^\\s@.]+(\\.[^\\s@.]+)*$"));
    for (const QChar c : email)
        if (c.category() == QChar::Other_Control)
            return false;
    return re.match(email).hasMatch();
}

namespace {

// Runs at each writable opening. IF NOT EXISTS leaves existing tables as they are, so a column
// added here does not reach files that already have the table. No foreign keys tie sessions and
// action_codes to accounts, which is why deleteAccount() clears all three itself.
constexpr const char *kAccountsSchema =
    "CREATE TABLE IF NOT EXISTS accounts (uid TEXT PRIMARY KEY, email TEXT NOT NULL, "
    "  email_key TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL, display_name TEXT, "
    "  email_verified INTEGER NOT NULL DEFAULT 0, disabled INTEGER NOT NULL DEFAULT 0, "
    "  created_at INTEGER NOT NULL, failed_attempts INTEGER NOT NULL DEFAULT 0, "
    "  locked_until INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS sessions (token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, "
    "  auth_time INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS sessions_uid ON sessions(uid);"
    "CREATE TABLE IF NOT EXISTS action_codes (code_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, "
    "  kind TEXT NOT NULL, expires_at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// An opening that failed: SQLite's code and text.
struct Failed {
    int code = SQLITE_OK;
    QString text;
};

// Must be called before anything else runs on the connection, as the error code and text belong to
// its latest call. The code is the extended one, so callers mask it with 0xff to compare it with
// the primary codes. The given code and fallback serve only when SQLite could not even allocate a
// handle.
Failed failure(sqlite3 *db, int code, const char *fallback)
{
    return Failed{db ? sqlite3_extended_errcode(db) : code, QString::fromUtf8(db ? sqlite3_errmsg(db) : fallback)};
}

// A file whose pages do not hold together is damaged, even where its header reads.
std::optional<Failed> checkWhole(sqlite3 *db)
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) != SQLITE_OK)
        return failure(db, SQLITE_ERROR, "");
    // A sound file gives a single row saying "ok". Otherwise the first row describes a problem,
    // and that text is kept as the reason. No row at all means that the check itself failed, for
    // instance because the file is busy or is not a database.
    const int rc = sqlite3_step(s);
    const QString result = rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)))
                                            : QString();
    std::optional<Failed> out;
    if (rc != SQLITE_ROW)
        out = failure(db, rc, "");
    else if (result != QLatin1String("ok"))
        out = Failed{SQLITE_CORRUPT, result};
    sqlite3_finalize(s);
    return out;
}

// The file for reading and writing, with its schema.
std::optional<Failed> openWritable(const QString &dbPath, int busyWaitMs, sqlite3 *&db)
{
    private_files::createFile(dbPath);
    int rc = sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return failure(db, rc, "cannot open the accounts file");
    sqlite3_busy_timeout(db, busyWaitMs);
    // Comes before the journal mode and the schema, since those statements can write to the file
    // and a damaged one must stay as it was found.
    if (const auto damaged = checkWhole(db))
        return damaged;
    for (const char *sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kAccountsSchema}) {
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return failure(db, rc, "");
    }
    // A file that another program holds for writing reads, but nothing could be saved in it: it
    // is busy until that program lets go.
    rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return failure(db, rc, "");
    // The transaction was only a test for the write lock. Left open, it would shut out other
    // writers and make the BEGIN IMMEDIATE in deleteAccount() fail as a nested transaction.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return std::nullopt;
}

// The file for reading only, as a read-only or full disk leaves it: with the log beside it when a
// crash left one, else the file alone, as nothing can write it.
std::optional<Failed> openReadOnly(const QString &dbPath, int busyWaitMs, sqlite3 *&db)
{
    Failed last{SQLITE_CANTOPEN, QStringLiteral("unable to open database file")};
    for (const char *mode : {"mode=ro", "immutable=1"}) {
        // The options travel in the query part of a file: URL. QUrl escapes characters such as ?
        // or # in the path, which would otherwise end it too early.
        QUrl url = QUrl::fromLocalFile(QFileInfo(dbPath).absoluteFilePath());
        url.setQuery(QString::fromLatin1(mode));
        int rc = sqlite3_open_v2(url.toEncoded().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, busyWaitMs);
            // sqlite3_open_v2() does not read the file yet, so success there proves little. This
            // first query makes SQLite read the header and any log, and shows that the accounts
            // table exists.
            rc = sqlite3_exec(db, "SELECT count(*) FROM accounts", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
                if (const auto damaged = checkWhole(db))
                    last = *damaged;
                else
                    return std::nullopt;
            } else {
                last = failure(db, rc, "");
            }
        } else {
            last = failure(db, rc, "cannot open the accounts file");
        }
        // A failed attempt still leaves a handle to close, and db must be null again so that the
        // caller never closes it twice.
        sqlite3_close(db);
        db = nullptr;
        // Damaged or busy reads no better the other way.
        const int primary = last.code & 0xff;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_BUSY)
            break;
    }
    return last;
}

} // namespace

AccountsFileError::AccountsFileError(StoreFileProblem problem, const QString &text)
    : FirebaseAuthException(QStringLiteral("internal-error"), text), m_problem(std::move(problem))
{
}

// Tries the file for writing, then for reading only, and throws when neither works. After a
// read-only opening lookups work, but statements that insert, update or delete throw
// internal-error from step().
std::shared_ptr<LocalAccounts> LocalAccounts::open(const QString &dbPath, int busyWaitMs)
{
    const QFileInfo info(dbPath);
    // Building the error has a side effect: for damage it makes the copy. It therefore runs only
    // at the point of throwing, once the final reason is known.
    const auto fail = [&](const Failed &why) -> AccountsFileError {
        StoreFileProblem problem{info.absoluteFilePath(), storeFileCause(dbPath, why.code), QString(), QString()};
        if (problem.cause == QLatin1String("other"))
            problem.detail = why.text;
        // Kept as it is, and a copy beside it, so that nothing written later can destroy what it holds.
        if (problem.cause == QLatin1String("damaged"))
            problem.keptAs = keepDamagedCopy(dbPath);
        return AccountsFileError(problem, QStringLiteral("Cannot open the accounts file %1: %2").arg(dbPath, why.text));
    };
    if (info.exists() && !info.isFile())
        throw fail(Failed{SQLITE_CANTOPEN, QStringLiteral("it is not a file")});
    sqlite3 *db = nullptr;
    std::optional<Failed> why = openWritable(dbPath, busyWaitMs, db);
    if (why) {
        sqlite3_close(db);
        db = nullptr;
        // The low byte is the primary code: SQLITE_READONLY_DIRECTORY is 1544, and 1544 & 0xff =
        // 8, SQLITE_READONLY. Damage and locks are excluded below because reading would not cure
        // them.
        const int primary = why->code & 0xff;
        // A folder that cannot be written (a read-only or full disk) still lets its accounts be read.
        if (primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT && primary != SQLITE_BUSY && primary != SQLITE_LOCKED
            && QFileInfo(dbPath).isFile() && QFileInfo(dbPath).size() > 0) {
            const std::optional<Failed> readOnly = openReadOnly(dbPath, busyWaitMs, db);
            // On a failed second attempt the first reason stands, as it tells why writing failed.
            // Only damage replaces it, because damage is what leads to a kept copy.
            if (!readOnly) {
                why.reset();
            } else if ((readOnly->code & 0xff) == SQLITE_NOTADB || (readOnly->code & 0xff) == SQLITE_CORRUPT) {
                why = readOnly;
            }
        }
        if (why)
            throw fail(*why);
    }
    // The constructor is private, so make_shared cannot be used. The object must live in a
    // shared_ptr, since the coroutines call shared_from_this().
    std::shared_ptr<LocalAccounts> accounts(new LocalAccounts(db));
    // Past the opening, a busy file is waited for as long as a person would.
    sqlite3_busy_timeout(db, 2000);
    return accounts;
}

LocalAccounts::LocalAccounts(sqlite3 *db) : m_db(db) {}

LocalAccounts::~LocalAccounts() { sqlite3_close(m_db); }

std::optional<AccountRecord> LocalAccounts::findAccount(const char *where, const QString &arg) const
{
    // The condition is pasted into the SQL, so it must be a fixed fragment with exactly one
    // placeholder, as both callers pass. The value itself is always bound, never pasted.
    const QByteArray sql = QByteArray("SELECT ") + kAccountColumns + " FROM accounts WHERE " + where;
    Statement s(m_db, sql.constData());
    s.bind(1, arg);
    if (!s.step())
        return std::nullopt;
    return readAccount(s);
}

std::optional<AccountRecord> LocalAccounts::account(const QString &uid) const { return findAccount("uid = ?", uid); }

std::optional<AccountRecord> LocalAccounts::accountByEmail(const QString &email) const
{
    return findAccount("email_key = ?", emailKey(email));
}

QByteArray LocalAccounts::passwordHashOf(const QString &uid) const
{
    Statement s(m_db, "SELECT password_hash FROM accounts WHERE uid = ?");
    s.bind(1, uid);
    return s.step() ? s.bytes(0) : QByteArray();
}

bool LocalAccounts::passwordSignInEnabled() const
{
    Statement s(m_db, "SELECT value FROM settings WHERE key = 'passwordSignIn'");
    // A missing row means enabled, so a new file accepts passwords without any setup. Only the
    // exact value "off" disables it.
    return !s.step() || s.text(0) != QStringLiteral("off");
}

void LocalAccounts::setPasswordSignInEnabled(bool enabled)
{
    // The first call inserts the row. Later ones hit the primary key and overwrite the value, with
    // excluded.value standing for the one just offered.
    Statement s(m_db, "INSERT INTO settings(key, value) VALUES('passwordSignIn', ?) "
                      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    s.bind(1, enabled ? QStringLiteral("on") : QStringLiteral("off")).step();
}

QCoro::Task<AccountRecord> LocalAccounts::createAccount(QString email, QString password)
{
    // Holds the object until the coroutine ends. The caller may drop its last reference while the
    // hash is being computed, and m_db is used again afterwards.
    auto keep = shared_from_this();
    if (!passwordSignInEnabled())
        throw authError("operation-not-allowed", "Password sign-in is disabled for this project.");
    requireWellFormed(email);
    requireStrong(password);
    // An early answer that saves a costly hash. The UNIQUE key on email_key is what really
    // guarantees one account per address.
    if (accountByEmail(email))
        throw authError("email-already-in-use", "The email address is already in use by another account.");
    const QByteArray hash = co_await QtConcurrent::run(hashPassword, password.toUtf8());
    if (hash.isEmpty())
        throw authError("internal-error", "The password could not be hashed.");
    AccountRecord a;
    a.uid = randomUid();
    a.email = email;
    // The address may have been taken while the hash was computed: the unique key refuses it then.
    try {
        Statement s(m_db, "INSERT INTO accounts(uid, email, email_key, password_hash, created_at) "
                          "VALUES(?, ?, ?, ?, ?)");
        s.bind(1, a.uid).bind(2, a.email).bind(3, emailKey(email)).bind(4, hash).bind(5, Clock::nowMs()).step();
    } catch (const FirebaseAuthException &) {
        // Statement reports each SQLite error as internal-error, so the exception does not show
        // which constraint failed. Looking the address up again does: if it is there now, the
        // address was taken; if not, the original error goes on.
        if (accountByEmail(email))
            throw authError("email-already-in-use", "The email address is already in use by another account.");
        throw;
    }
    co_return a;
}

// Shared by sign-in and re-authentication. The lock is tested before any hashing, so while it
// lasts even the right password is refused. The inner block ends the SELECT before the coroutine
// suspends, so no read transaction stays open during the hash.
QCoro::Task<AccountRecord> LocalAccounts::checkPassword(AccountRecord account, QString password)
{
    auto keep = shared_from_this();
    {
        Statement s(m_db, "SELECT failed_attempts, locked_until FROM accounts WHERE uid = ?");
        s.bind(1, account.uid);
        const bool found = s.step();
        if (found && s.integer(1) > Clock::nowMs())
            throw authError("too-many-requests", "Access to this account has been temporarily disabled due to many "
                                                 "failed login attempts. Try again later.");
        // Without this restart the old count would stay at 5, and the next single mistake would
        // give 5 + 1 >= 5 and lock the account again at once.
        if (found && s.integer(1) != 0) {
            // The lock has run out: the count of wrong passwords starts again.
            Statement restart(m_db, "UPDATE accounts SET failed_attempts = 0, locked_until = 0 WHERE uid = ?");
            restart.bind(1, account.uid).step();
        }
    }
    // The stored hash is read here, before the worker starts, so the worker gets plain values and
    // does not touch the connection. An account deleted in the meantime has an empty hash and ends
    // as wrong-password.
    const bool ok = co_await QtConcurrent::run(checkPasswordHash, passwordHashOf(account.uid), password.toUtf8());
    if (!ok) {
        // SQL evaluates the right-hand sides with the old values. With four misses stored, the
        // fifth gives 4 + 1 >= 5 and sets locked_until to now + 300000 ms; the third gives 3 and
        // leaves it alone.
        Statement s(m_db, "UPDATE accounts SET failed_attempts = failed_attempts + 1, "
                          "locked_until = CASE WHEN failed_attempts + 1 >= ? THEN ? ELSE locked_until END "
                          "WHERE uid = ?");
        s.bind(1, qint64(kMaxFailedAttempts)).bind(2, Clock::nowMs() + kLockoutMs).bind(3, account.uid).step();
        throw authError("wrong-password", "The password is invalid or the user does not have a password.");
    }
    Statement reset(m_db, "UPDATE accounts SET failed_attempts = 0, locked_until = 0 WHERE uid = ?");
    reset.bind(1, account.uid).step();
    // Tested only after the password matched, so a wrong password on a disabled account is
    // answered, and counted, like any other.
    if (account.disabled)
        throw authError("user-disabled", "The user account has been disabled by an administrator.");
    co_return account;
}

QCoro::Task<AccountRecord> LocalAccounts::verifyPassword(QString email, QString password)
{
    auto keep = shared_from_this();
    if (!passwordSignInEnabled())
        throw authError("operation-not-allowed", "Password sign-in is disabled for this project.");
    requireWellFormed(email);
    const auto found = accountByEmail(email);
    if (!found)
        throw authError("user-not-found",
                        "There is no user record corresponding to this identifier. The user may have been deleted.");
    co_return co_await checkPassword(*found, password);
}

QCoro::Task<AccountRecord> LocalAccounts::verifyPasswordOf(QString uid, QString email, QString password)
{
    auto keep = shared_from_this();
    requireWellFormed(email);
    // The two lookups tell three cases apart: the signed-in account is gone, the address belongs
    // to nobody, or it belongs to someone else, which is user-mismatch. No password is checked,
    // and no miss counted, until both name the same uid.
    const auto own = account(uid);
    if (!own)
        throw authError("user-not-found",
                        "There is no user record corresponding to this identifier. The user may have been deleted.");
    const auto named = accountByEmail(email);
    if (!named)
        throw authError("user-not-found",
                        "There is no user record corresponding to this identifier. The user may have been deleted.");
    if (named->uid != uid)
        throw authError("user-mismatch",
                        "The supplied credentials do not correspond to the previously signed in user.");
    co_return co_await checkPassword(*own, password);
}

QCoro::Task<void> LocalAccounts::setPassword(QString uid, QString newPassword)
{
    auto keep = shared_from_this();
    requireStrong(newPassword);
    const QByteArray hash = co_await QtConcurrent::run(hashPassword, newPassword.toUtf8());
    if (hash.isEmpty())
        throw authError("internal-error", "The password could not be hashed.");
    // Also lifts a lock-out, so someone who resets a forgotten password can sign in straight away.
    Statement s(m_db, "UPDATE accounts SET password_hash = ?, failed_attempts = 0, locked_until = 0 WHERE uid = ?");
    s.bind(1, hash).bind(2, uid).step();
    // The account may have been deleted during the hashing, or never have existed. The count
    // belongs to the latest write on the connection, so no other statement may come between the
    // UPDATE and this test.
    if (sqlite3_changes(m_db) == 0)
        throw authError("user-not-found",
                        "There is no user record corresponding to this identifier. The user may have been deleted.");
}

void LocalAccounts::deleteAccount(const QString &uid)
{
    // Outside the try block, since there is nothing to roll back when the transaction could not
    // start. Taking the write lock now means a busy file is reported before any row is deleted.
    exec(m_db, "BEGIN IMMEDIATE");
    try {
        for (const char *sql : {"DELETE FROM sessions WHERE uid = ?", "DELETE FROM action_codes WHERE uid = ?",
                                "DELETE FROM accounts WHERE uid = ?"}) {
            Statement s(m_db, sql);
            s.bind(1, uid).step();
        }
        exec(m_db, "COMMIT");
    } catch (...) {
        // Uses the raw call because exec() could throw here and hide the error that is about to be
        // passed on.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void LocalAccounts::setDisabled(const QString &uid, bool disabled)
{
    Statement s(m_db, "UPDATE accounts SET disabled = ? WHERE uid = ?");
    s.bind(1, qint64(disabled ? 1 : 0)).bind(2, uid).step();
    if (disabled) {
        // A disabled account's kept sign-ins are not restored.
        Statement end(m_db, "DELETE FROM sessions WHERE uid = ?");
        end.bind(1, uid).step();
    }
}

void LocalAccounts::setEmailVerified(const QString &uid, bool verified)
{
    Statement s(m_db, "UPDATE accounts SET email_verified = ? WHERE uid = ?");
    s.bind(1, qint64(verified ? 1 : 0)).bind(2, uid).step();
}

// The caller gets the only readable copy of the token. The table holds its hash, so a lost token
// cannot be recovered, only replaced by a new session.
QByteArray LocalAccounts::openSession(const QString &uid, qint64 authTimeMs)
{
    const QByteArray token = randomText(32);
    Statement s(m_db, "INSERT INTO sessions(token_hash, uid, auth_time) VALUES(?, ?, ?)");
    s.bind(1, secretHash(token)).bind(2, uid).bind(3, authTimeMs).step();
    return token;
}

std::optional<SessionRecord> LocalAccounts::session(const QByteArray &token) const
{
    Statement s(m_db, "SELECT uid, auth_time FROM sessions WHERE token_hash = ?");
    s.bind(1, secretHash(token));
    if (!s.step())
        return std::nullopt;
    // The account is read afresh each time, so a deletion or a disabling counts from the next
    // call. The session statement stays on its row meanwhile, which is why auth_time can still be
    // read below.
    const auto a = account(s.text(0));
    if (!a || a->disabled)
        return std::nullopt;
    return SessionRecord{*a, s.integer(1)};
}

void LocalAccounts::touchSession(const QByteArray &token, qint64 authTimeMs)
{
    Statement s(m_db, "UPDATE sessions SET auth_time = ? WHERE token_hash = ?");
    s.bind(1, authTimeMs).bind(2, secretHash(token)).step();
}

void LocalAccounts::closeSession(const QByteArray &token)
{
    Statement s(m_db, "DELETE FROM sessions WHERE token_hash = ?");
    s.bind(1, secretHash(token)).step();
}

void LocalAccounts::closeOtherSessions(const QString &uid, const QByteArray &keepToken)
{
    // Compares hashes, as the table holds no plain tokens. Only the row matching keepToken
    // survives.
    Statement s(m_db, "DELETE FROM sessions WHERE uid = ? AND token_hash <> ?");
    s.bind(1, uid).bind(2, secretHash(keepToken)).step();
}

QString LocalAccounts::issueActionCode(const QString &uid, const QString &kind, qint64 validMs)
{
    // Codes issued earlier for the same account and kind stay valid beside the new one until they
    // expire, are used or are discarded.
    const QByteArray code = randomText(24);
    Statement s(m_db, "INSERT INTO action_codes(code_hash, uid, kind, expires_at) VALUES(?, ?, ?, ?)");
    s.bind(1, secretHash(code)).bind(2, uid).bind(3, kind).bind(4, Clock::nowMs() + validMs).step();
    return QString::fromLatin1(code);
}

namespace {

FirebaseAuthException invalidActionCode()
{
    return authError("invalid-action-code",
                     "The action code is invalid. This can happen if the code is malformed, expired, or has "
                     "already been used.");
}

} // namespace

AccountRecord LocalAccounts::actionCodeAccount(const QString &uid, qint64 expires) const
{
    // The end time itself is already too late: a code issued at T for 3600000 ms works up to T +
    // 3599999.
    if (expires <= Clock::nowMs())
        throw authError("expired-action-code", "The action code has expired.");
    const auto a = account(uid);
    if (!a)
        throw authError("user-not-found",
                        "There is no user record corresponding to this identifier. The user may have been deleted.");
    if (a->disabled)
        throw authError("user-disabled", "The user account has been disabled by an administrator.");
    return *a;
}

AccountRecord LocalAccounts::consumeActionCode(const QString &code, const QString &kind)
{
    const QByteArray hash = secretHash(code.toUtf8());
    // The kind is part of the match, so a verifyEmail code offered as resetPassword is reported as
    // invalid and is not used up.
    Statement s(m_db, "SELECT uid, expires_at FROM action_codes WHERE code_hash = ? AND kind = ?");
    s.bind(1, hash).bind(2, kind);
    if (!s.step())
        throw invalidActionCode();
    const QString uid = s.text(0);
    const qint64 expires = s.integer(1);
    // Deleted before the expiry and account checks, so a code works at most once whatever they
    // decide. An expired code thus gives expired-action-code the first time and
    // invalid-action-code after that.
    Statement del(m_db, "DELETE FROM action_codes WHERE code_hash = ?");
    del.bind(1, hash).step();
    return actionCodeAccount(uid, expires);
}

AccountRecord LocalAccounts::peekActionCode(const QString &code, const QString &kind) const
{
    Statement s(m_db, "SELECT uid, expires_at FROM action_codes WHERE code_hash = ? AND kind = ?");
    s.bind(1, secretHash(code.toUtf8())).bind(2, kind);
    if (!s.step())
        throw invalidActionCode();
    return actionCodeAccount(s.text(0), s.integer(1));
}

void LocalAccounts::discardActionCodes(const QString &uid, const QString &kind)
{
    Statement s(m_db, "DELETE FROM action_codes WHERE uid = ? AND kind = ?");
    s.bind(1, uid).bind(2, kind).step();
}

} // namespace fb::local
