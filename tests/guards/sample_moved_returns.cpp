// Returns the coroutine guard must refuse ("moves") and let through ("keeps"); never compiled.
QCoro::Task<QString> Owner::token()
{
    co_return m_tokens.idToken; // moves
    co_return this->m_name; // moves
    co_return object->metadata; // moves
    co_return d->cache->name; // moves
    co_return *found; // moves
    co_return (*found).name; // moves
    co_return m_names[2]; // moves
    co_return names[2]; // moves
    co_return m_list.first(); // moves
    co_return d->names.value(); // moves
    co_return QString(m_tokens.idToken); // keeps
    co_return m_files->remove(path); // keeps
    co_return d->readDocument(path); // keeps
    co_return parts[1] == uid; // keeps
    co_return m_count + 1; // keeps
    co_return token; // keeps
    co_return co_await m_pending; // keeps
}

QCoro::Task<Value> Owner::cached(Value &into)
{
    const auto &entry = m_cache.at(id);
    auto &[first, second] = m_pair;
    co_return entry; // moves
    co_return entry.field; // moves
    co_return second; // moves
    co_return into; // moves
    co_return Value(entry); // keeps
}

QCoro::Task<Value> Owner::local()
{
    Value entry = read();
    co_return entry; // keeps
}

void Owner::start()
{
    auto run = [name, count](int n) -> QCoro::Task<QString> {
        co_return name; // moves
    };
}
