#pragma once

#include "cloud_channel.h"

// The network backend's transactions: what an attempt read is read again inside a transaction at
// the service, and its writes commit only when every read still has the version the attempt saw.
namespace fb::cloud {

// The transaction begun at the service as an attempt starts: its id, or empty when it could not be begun.
struct BegunTransaction : detail::TransactionStart {
    QCoro::Task<std::string> id;
};

// A read-write transaction begun now; it holds nothing until it reads. Empty when it could not be.
QCoro::Task<std::string> beginTransaction(std::shared_ptr<CloudChannel> channel);

// Commits `writes` in a transaction that reads `reads` and `queries` again first, in the one begun
// with the attempt (`started`) or in one begun by the first read. Raises ConflictError when anything
// read changed or the service aborted the transaction, so that the attempt runs again.
QCoro::Task<> commitTransaction(std::shared_ptr<CloudChannel> channel, std::string auth,
                                std::vector<detail::PendingWrite> writes, std::vector<detail::ReadCheck> reads,
                                std::vector<detail::QueryCheck> queries, std::shared_ptr<detail::TransactionStart> started);

} // namespace fb::cloud
