/*
 * Lends out compiled SQLite statements and takes them back, keyed by text, read-only flag and
 * restriction address. The list holds them by last use and the hash points into it, so both change
 * together under the mutex. A lent statement is in neither, and its borrower must return it
 * through Give.
 */
#include "platform/data/StatementCache.h"

#include <sqlite3.h>

namespace data {

TStatementCache::TStatementCache(std::size_t capacity) : FCapacity(capacity) {}

TStatementCache::~TStatementCache()
{
    for (const TEntry& entry : FEntries)
        sqlite3_finalize(entry.Statement);
}

sqlite3_stmt* TStatementCache::Take(const QString& sql, bool readOnly, const void* restriction)
{
    const std::lock_guard lock(FMutex);
    const auto found = FIndex.constFind(TKey{sql, readOnly, restriction});
    if (found == FIndex.constEnd())
        return nullptr;
    sqlite3_stmt* statement = (*found)->Statement;
    // Goes before the hash entry, which holds the list iterator used here.
    FEntries.erase(*found);
    FIndex.erase(found);
    return statement;
}

void TStatementCache::Give(const QString& sql, bool readOnly, const void* restriction,
                           sqlite3_stmt* statement)
{
    // A statement that stopped half-way keeps its read transaction open until it is reset.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    TKey key{sql, readOnly, restriction};
    const std::lock_guard lock(FMutex);
    if (FCapacity == 0 || FIndex.contains(key)) {
        sqlite3_finalize(statement);
        return;
    }
    if (FEntries.size() == FCapacity) {
        // The index entry goes first, as its key is read from the list node.
        FIndex.remove(FEntries.back().Key);
        sqlite3_finalize(FEntries.back().Statement);
        FEntries.pop_back();
    }
    FEntries.push_front({std::move(key), statement});
    FIndex.insert(FEntries.front().Key, FEntries.begin());
}

std::size_t TStatementCache::Size() const
{
    const std::lock_guard lock(FMutex);
    return FEntries.size();
}

} // namespace data
