#pragma once

#include "../firestore_backend.h"

#include <google/firestore/v1/firestore.pb.h>

// Our documents, queries and writes in the store's v1 wire form, and back.
namespace fb::cloud {

namespace v1 = google::firestore::v1;

struct DatabaseName {
    QString project;
    QString database = QStringLiteral("(default)");

    std::string root() const;       // projects/<p>/databases/<d>
    std::string documents() const;  // root + "/documents"
    std::string documentName(const QString &path) const;
    QString pathOf(const std::string &name) const;
    // The parent a query over `collection` runs under.
    std::string parentOf(const QString &collection) const;
};

v1::Value toProto(const Value &v);
// Timestamps come back as milliseconds since the epoch, bytes as base64 text, references as paths.
Value fromProto(const v1::Value &v);

// A document's version: its update time, with a digest of its fields below the clock's resolution
// so that two different states never share one.
qint64 versionOf(const google::protobuf::Timestamp &updateTime, const std::string &encoded);

// `doc` null: the document is missing.
std::shared_ptr<const detail::DocumentData> documentData(const QString &path, const v1::Document *doc);

// Field path in the wire's spelling: segments that are not plain identifiers are quoted.
std::string fieldPath(const QStringList &segments);

v1::StructuredQuery structuredQuery(const detail::QuerySpec &spec);

// The write for one of ours; `mustNotExist` adds the precondition that the document is missing.
v1::Write toWrite(const DatabaseName &db, const detail::PendingWrite &write, bool mustNotExist = false);

// Puts a query's documents in our order: documents lacking the order field are dropped, ties and
// unordered queries go by document id, then the limit applies. The service does the same; this keeps
// the answer exact whatever order the documents came in.
void orderResult(detail::DocList &docs, const detail::QuerySpec &spec);

// The order the store sorts values in: null, booleans, numbers, texts, lists, maps.
// The store's order of kinds: null, booleans, numbers, texts, lists, maps. Values compare within a kind.
int typeRank(const Value &v);
int compareValues(const Value &a, const Value &b);

} // namespace fb::cloud
