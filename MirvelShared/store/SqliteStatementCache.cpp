/*
 * Looks statements up by their exact SQL text, preparing one only on a miss.
 */
#include "store/SqliteStatementCache.h"

#include "store/SqliteConnection.h"

namespace mirvel {

SqliteStatementCache::Lease SqliteStatementCache::acquire(std::string_view sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        auto statement = std::make_unique<SqliteStatement>(connection_->prepare(sql));
        found = statements_.emplace(std::string(sql), std::move(statement)).first;
    }
    // Overlapping leases of the same SQL share one statement, its bindings and its current row.
    return Lease(*found->second);
}

}  // namespace mirvel
