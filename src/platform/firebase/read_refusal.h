#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace fb {

// Asked before each read of a query or a document outside a transaction, and when a listener
// starts, with the collection's path: an error it gives fails that read or listener. Empty in use;
// tests set it to refuse one list while the others answer.
using ReadRefusal = std::function<std::exception_ptr(const QString &collection)>;
void setReadRefusal(ReadRefusal refusal);

} // namespace fb
