/*
 * Encrypts the listed text fields of a document on its way into the database and decrypts them on
 * the way out, with one key per sealer. Both directions work on a copy and fetch the key through
 * the same lazy step, so a document without such fields never touches the credential store. They
 * differ on failure: sealing throws, so no secret is written in clear, while opening drops the
 * field and the rest of the document stays readable.
 */
#include "sealed_fields.h"

#include "local_session_vault.h"
#include "../firestore.h"
#include "../../log.h"

#include <QFile>
#include <sodium.h>

namespace fb::local {

namespace {

// Stored in place of a sealed text: {"\x01sealed": base64(nonce ‖ box)}.
const char *const kSealedKey = "\x01sealed";
const QString kVaultEntry = QStringLiteral("store-key");

struct SealedFields {
    const char *path;
    const char *field;
};
const SealedFields kSealed[] = {
    {"app_config/openai", "apiKey"},
};

bool sodiumReady()
{
    // Runs once per process, on first use. sodium_init returns 1 when the library was already
    // initialised, so any result that is not negative counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

FirebaseException noKey()
{
    return FirebaseException(QStringLiteral("unavailable"),
                             QStringLiteral("The local store's key for secrets is not available on this machine."));
}

} // namespace

FieldSealer::FieldSealer(QString dataDir) : m_dataDir(std::move(dataDir)) {}

bool FieldSealer::hasSealedFields(const QString &path)
{
    for (const SealedFields &s : kSealed)
        if (path == QLatin1String(s.path))
            return true;
    return false;
}

// Only an object whose single entry is the marker with a text matches; a plain text, or an object
// with further entries, does not.
bool FieldSealer::isSealed(const Value &v)
{
    return v.is_object() && v.size() == 1 && v.contains(kSealedKey) && v[kSealedKey].is_string();
}

bool FieldSealer::prepare()
{
    if (m_key)
        return true;
    // A failure is remembered for the life of this object, so later reads and writes do not wait
    // for the credential store again.
    if (m_failed || !sodiumReady())
        return false;
    const SessionVault vault(m_dataDir, SessionVault::defaultKeychain(), SessionVault::defaultTimeoutMs(), kVaultEntry);
    if (const auto kept = vault.load()) {
        const QByteArray key = QByteArray::fromBase64(*kept);
        // Only a key of exactly the secretbox length is used, since libsodium reads that many
        // bytes from the pointer without knowing the array's size.
        if (key.size() == int(crypto_secretbox_KEYBYTES)) {
            m_key = key;
            return true;
        }
    }
    if (QFile::exists(vault.stateFilePath())) {
        // A key was kept but is not readable now: making a new one would lose what the old one sealed.
        m_failed = true;
        logLine(QStringLiteral("⚠️ The local store's key for secrets could not be read back"));
        return false;
    }
    QByteArray key(int(crypto_secretbox_KEYBYTES), Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    if (!vault.saveNow(key.toBase64())) {
        m_failed = true;
        logLine(QStringLiteral("⚠️ The local store's key for secrets could not be kept"));
        return false;
    }
    m_key = key;
    return true;
}

Value FieldSealer::seal(const QString &path, const Value &fields)
{
    Value out = fields;
    for (const SealedFields &s : kSealed) {
        if (path != QLatin1String(s.path) || !out.is_object())
            continue;
        auto it = out.find(s.field);
        // A missing field or one that is not a text passes through unchanged. That includes an
        // object already in the sealed form, so sealing twice does not wrap it twice.
        if (it == out.end() || !it->is_string())
            continue;
        if (!prepare())
            throw noKey();
        const std::string clear = it->get<std::string>();
        // The layout is the nonce (24 bytes), the authentication tag (16), then as many bytes as
        // the clear text: a text of 10 bytes gives 50, before base64.
        QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size()), Qt::Uninitialized);
        auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
        // A nonce must not repeat under one key, so each sealing draws a new one; the same text
        // sealed twice therefore gives different boxes.
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(clear.data()),
                              clear.size(), nonce, reinterpret_cast<const unsigned char *>(m_key->constData()));
        *it = Value{{kSealedKey, sealed.toBase64().toStdString()}};
    }
    return out;
}

Value FieldSealer::open(const QString &path, const Value &stored)
{
    Value out = stored;
    for (const SealedFields &s : kSealed) {
        if (path != QLatin1String(s.path) || !out.is_object())
            continue;
        auto it = out.find(s.field);
        // A text that was stored in clear is returned as it stands.
        if (it == out.end() || !isSealed(*it))
            continue;
        const QByteArray box = QByteArray::fromBase64(QByteArray::fromStdString((*it)[kSealedKey].get<std::string>()));
        const qsizetype overhead = qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
        bool opened = false;
        // The size is checked before the subtraction below: a box of 39 bytes would give -1, which
        // becomes a huge size_t. Exactly 40 bytes is valid and opens to an empty text.
        if (prepare() && box.size() >= overhead) {
            std::string clear(size_t(box.size() - overhead), '\0');
            const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
            opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(clear.data()),
                                                nonce + crypto_secretbox_NONCEBYTES,
                                                size_t(box.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                                reinterpret_cast<const unsigned char *>(m_key->constData())) == 0;
            // The call returns 0 only when the tag matches the key and the bytes, so a damaged box
            // never replaces the field with garbage.
            if (opened)
                *it = clear;
        }
        if (!opened) {
            out.erase(it);
            logLine(QStringLiteral("⚠️ A secret kept in %1 could not be opened on this machine; it reads as absent").arg(path));
        }
    }
    return out;
}

} // namespace fb::local
