#pragma once

// The compiled statements of one SQLite connection, kept for the next use of the same text, so that a
// query asked again (every employee of a run asks the same ones) is not compiled again.

#include <QHash>
#include <QString>
#include <cstddef>
#include <list>
#include <mutex>

struct sqlite3_stmt;

namespace data {

class TStatementCache {
public:
    // Keeps at most `capacity` statements; the one unused longest goes first.
    explicit TStatementCache(std::size_t capacity);
    // Finalizes the statements it keeps.
    ~TStatementCache();
    TStatementCache(const TStatementCache&) = delete;
    TStatementCache& operator=(const TStatementCache&) = delete;

    // The statement compiled from `sql` under the read-only rules or without them, and under the
    // restriction of what it may read and call (`restriction`, by identity: the rules are long-lived
    // objects; null for none), taken out of the cache until it is given back; null when none is kept.
    // The checks run when a statement is compiled, so one compiled under some rules is never answered
    // for others: a query sent from outside never gets a statement compiled for the server's own use.
    sqlite3_stmt* Take(const QString& sql, bool readOnly, const void* restriction);
    // Keeps a statement after its use, reset and with its values cleared. When one for the same text and
    // rules is already kept (both were in use at once), this one is finalized.
    void Give(const QString& sql, bool readOnly, const void* restriction, sqlite3_stmt* statement);

    std::size_t Size() const;

private:
    struct TKey {
        QString Sql;
        bool ReadOnly = false;
        const void* Restriction = nullptr;
        bool operator==(const TKey&) const = default;
    };
    struct TEntry {
        TKey Key;
        sqlite3_stmt* Statement = nullptr;
    };
    friend std::size_t qHash(const TKey& key, std::size_t seed)
    {
        return qHashMulti(seed, key.Sql, key.ReadOnly, key.Restriction);
    }

    const std::size_t FCapacity;
    mutable std::mutex FMutex;
    std::list<TEntry> FEntries; // the most recently used first
    QHash<TKey, std::list<TEntry>::iterator> FIndex;
};

} // namespace data
