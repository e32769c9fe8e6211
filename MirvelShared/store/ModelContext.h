#pragma once

#include "store/ModelContainer.h"
#include "store/ReviewRecord.h"
#include "store/ScenarioCardRecord.h"
#include "store/SqliteStatementCache.h"
#include "store/SqliteTransaction.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mirvel {

// Reads and writes the records of one container. Every value reaches SQL as a bound parameter.
// Writes go to the store as they are made; callers group them in a transaction so that an
// operation is stored whole or not at all.
class ModelContext {
public:
    explicit ModelContext(std::shared_ptr<ModelContainer> container);

    const std::shared_ptr<ModelContainer>& container() const { return container_; }
    SqliteTransaction transaction(SqliteTransaction::Mode mode);

    // Newest first, by creation time.
    std::vector<ScenarioCardRecord> fetchCardRecordsNewestFirst(std::int64_t limit);
    std::optional<ScenarioCardRecord> cardRecord(const Uuid& id);
    void insert(const ScenarioCardRecord& record);
    void update(const ScenarioCardRecord& record);
    void deleteCardRecord(const Uuid& id);

    // Due at or before the instant, earliest due first.
    std::vector<ReviewRecord> fetchReviewRecordsDue(Instant asOf, std::int64_t limit);
    std::optional<ReviewRecord> reviewRecord(const Uuid& cardID);
    void insert(const ReviewRecord& record);
    void update(const ReviewRecord& record);
    void deleteReviewRecord(const Uuid& cardID);

private:
    std::shared_ptr<ModelContainer> container_;
    std::unique_ptr<SqliteStatementCache> statements_;
};

}  // namespace mirvel
