#pragma once

#include "../../value.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace fb::local {

// Fields that the embedded store keeps encrypted in its file (libsodium secretbox), so that a copied
// database file does not give a secret away: today the assistant's vendor key, `apiKey` of
// `app_config/openai`. The key of the box is made on first use and kept like a sign-in: in the OS
// credential store, else in a file beside the data that only the user can read. Callers whom the
// access rules let read the document see the clear text.
class FieldSealer {
public:
    explicit FieldSealer(QString dataDir);

    // Whether documents of this path hold fields kept sealed.
    static bool hasSealedFields(const QString &path);

    // Reads the box key kept by an earlier run, or makes and keeps a new one. Blocking, bounded by the
    // credential store's time-out. False when a key was kept but cannot be read back now, or a new
    // one cannot be kept (then nothing is sealed, so no secret is written that a later run loses).
    bool prepare();

    // The document as the file keeps it; unavailable when a text must be sealed and there is no key.
    Value seal(const QString &path, const Value &fields);
    // The document as readers see it. A sealed field that cannot be opened (another machine's key,
    // a damaged box) reads as absent, with a warning line.
    Value open(const QString &path, const Value &stored);

    // Tests: whether a stored value is in the sealed form.
    static bool isSealed(const Value &v);

private:
    QString m_dataDir;
    std::optional<QByteArray> m_key;
    bool m_failed = false;
};

} // namespace fb::local
