#pragma once

#include "firestore_backend.h"

#include <QStringList>

// Field paths, special values and the application of writes to a document's fields. Shared by the
// API (checks before anything is sent) and the backends (applied at commit).
namespace fb::detail {

constexpr int maxNestingDepth = 20;
constexpr qsizetype maxDocumentBytes = 1048576;

// "stats.totalProperties" -> {"stats", "totalProperties"}; invalid-argument on an empty segment.
QStringList splitFieldPath(const QString &path);
// The value at a field path, or null when a segment is missing.
const Value *findField(const Value &doc, const QStringList &segments);

// Checks a write's field map: a map, not nested deeper than the limit, finite numbers, special
// values only where they mean something. Raises invalid-argument.
void checkWriteData(const Value &data, PendingWrite::Kind kind);

// The document after the write; `stored` is null for a missing document. An update of a missing
// document raises not-found.
Value applyWrite(const Value *stored, const PendingWrite &write);

// The stored form and back. Decoding refuses text that is malformed or nested too deeply
// (data-loss); encoding refuses documents over the size limit (invalid-argument).
std::string encodeDocument(const Value &doc, const QString &path);
Value decodeDocument(const std::string &text, const QString &path);

} // namespace fb::detail
