/*
 * Moves card and review records between the program and the SQLite tables. Each operation acquires
 * a statement from the cache by its SQL text, binds the values, and runs it or steps through its
 * rows. The read and bind helpers rely on positions, so they must stay in step with the column
 * lists in the SQL. Cards and reviews are handled separately: a change that concerns both takes
 * two calls, which `transaction` can join into one unit.
 */
#include "store/ModelContext.h"

#include <string>

namespace mirvel {
namespace {

// `readCardRecord` reads these columns by position, from `id` at 0 to `examplesData` at 12. A
// column added or moved here must be added or moved there too.
constexpr std::string_view selectCardRecords =
    "SELECT id, headlinePhrase, explanation, usageNote, toneRegisterNote, sourceTypeRawValue, sourceText, "
    "rewrittenText, sourceAppHint, sourcePageHint, createdAt, userNote, examplesData FROM ScenarioCardRecord ";
const std::string selectCards = std::string(selectCardRecords) + "ORDER BY createdAt DESC LIMIT ?1";
const std::string selectCardByID = std::string(selectCardRecords) + "WHERE id = ?1 LIMIT 1";
// Inserts bind the identity last, like updates, so that one binding serves both.
constexpr std::string_view insertCard =
    "INSERT INTO ScenarioCardRecord (headlinePhrase, explanation, usageNote, toneRegisterNote, sourceTypeRawValue, "
    "sourceText, rewrittenText, sourceAppHint, sourcePageHint, createdAt, userNote, examplesData, id) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
// The parameter numbers must match those of `insertCard`: ?1 is the headline and ?13 the
// identifier in both, since `bindCardRecord` fills either statement.
constexpr std::string_view updateCard =
    "UPDATE ScenarioCardRecord SET headlinePhrase = ?1, explanation = ?2, usageNote = ?3, toneRegisterNote = ?4, "
    "sourceTypeRawValue = ?5, sourceText = ?6, rewrittenText = ?7, sourceAppHint = ?8, sourcePageHint = ?9, "
    "createdAt = ?10, userNote = ?11, examplesData = ?12 WHERE id = ?13";
constexpr std::string_view deleteCard = "DELETE FROM ScenarioCardRecord WHERE id = ?1";

// The same positional rule holds between this list and `readReviewRecord`, from `cardID` at 0 to
// `easeHistoryData` at 4.
constexpr std::string_view selectReviewRecords =
    "SELECT cardID, intervalDays, dueDate, lastReviewedAt, easeHistoryData FROM ReviewRecord ";
// `<=` includes a review due exactly at the given time. Ordering before the limit means that a
// full result holds the longest overdue reviews.
const std::string selectDueReviews = std::string(selectReviewRecords) + "WHERE dueDate <= ?1 ORDER BY dueDate ASC LIMIT ?2";
const std::string selectReviewByCardID = std::string(selectReviewRecords) + "WHERE cardID = ?1 LIMIT 1";
constexpr std::string_view insertReview =
    "INSERT INTO ReviewRecord (intervalDays, dueDate, lastReviewedAt, easeHistoryData, cardID) "
    "VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr std::string_view updateReview =
    "UPDATE ReviewRecord SET intervalDays = ?1, dueDate = ?2, lastReviewedAt = ?3, easeHistoryData = ?4 "
    "WHERE cardID = ?5";
constexpr std::string_view deleteReview = "DELETE FROM ReviewRecord WHERE cardID = ?1";

// The result borrows the characters of `text`, so the record it came from must outlive the view.
// An absent text stays absent and is bound as NULL, not as an empty string.
std::optional<std::string_view> view(const std::optional<Text>& text) {
    if (!text) return std::nullopt;
    return std::string_view(text->str());
}

// Keeps NULL apart from an empty string, the reverse of what `view` does when binding.
std::optional<Text> optionalText(const SqliteStatement& row, int column) {
    auto text = row.optionalTextColumn(column);
    if (!text) return std::nullopt;
    return Text(std::move(*text));
}

std::optional<Instant> optionalInstant(const SqliteStatement& row, int column) {
    const auto seconds = row.optionalRealColumn(column);
    if (!seconds) return std::nullopt;
    return Instant{*seconds};
}

// A damaged identifier cannot name any card; it reads as the nil identifier.
Uuid uuidColumn(const SqliteStatement& row, int column) {
    return Uuid::fromString(row.textColumnView(column)).value_or(Uuid{});
}

// Column positions count from 0 with the identifier first, while `bindCardRecord` counts from 1
// with the identifier last. The headline is therefore column 1 here and parameter 1 there, but the
// identifier is column 0 and parameter 13.
ScenarioCardRecord readCardRecord(const SqliteStatement& row) {
    ScenarioCardRecord record;
    record.id = uuidColumn(row, 0);
    record.headlinePhrase = row.textColumn(1);
    record.explanation = row.textColumn(2);
    record.usageNote = row.textColumn(3);
    record.toneRegisterNote = row.textColumn(4);
    // The source type and the examples stay in their stored form; nothing here interprets them, so
    // an unknown value does not make the read fail.
    record.sourceTypeRawValue = row.textColumn(5);
    record.sourceText = row.textColumn(6);
    record.rewrittenText = optionalText(row, 7);
    record.sourceAppHint = optionalText(row, 8);
    record.sourcePageHint = optionalText(row, 9);
    record.createdAt = Instant{row.realColumn(10)};
    record.userNote = optionalText(row, 11);
    record.examplesData = row.blobColumn(12);
    return record;
}

// Every parameter is bound on each call, absent values included, so an update overwrites the whole
// row: a field left empty in the record clears its column.
void bindCardRecord(SqliteStatement& statement, const ScenarioCardRecord& record) {
    statement.bindText(1, record.headlinePhrase.str())
        .bindText(2, record.explanation.str())
        .bindText(3, record.usageNote.str())
        .bindText(4, record.toneRegisterNote.str())
        .bindText(5, record.sourceTypeRawValue)
        .bindText(6, record.sourceText.str())
        .bindOptionalText(7, view(record.rewrittenText))
        .bindOptionalText(8, view(record.sourceAppHint))
        .bindOptionalText(9, view(record.sourcePageHint))
        .bindReal(10, record.createdAt.secondsSinceReferenceDate)
        .bindOptionalText(11, view(record.userNote))
        .bindBlob(12, record.examplesData)
        .bindText(13, record.id.string());
}

ReviewRecord readReviewRecord(const SqliteStatement& row) {
    ReviewRecord record;
    record.cardID = uuidColumn(row, 0);
    record.intervalDays = row.integerColumn(1);
    record.dueDate = Instant{row.realColumn(2)};
    record.lastReviewedAt = optionalInstant(row, 3);
    record.easeHistoryData = row.blobColumn(4);
    return record;
}

void bindReviewRecord(SqliteStatement& statement, const ReviewRecord& record) {
    // Unwraps the optional time into an optional number, so that a card never reviewed is stored
    // with NULL.
    std::optional<double> lastReviewedAt;
    if (record.lastReviewedAt) lastReviewedAt = record.lastReviewedAt->secondsSinceReferenceDate;
    statement.bindInteger(1, record.intervalDays)
        .bindReal(2, record.dueDate.secondsSinceReferenceDate)
        .bindOptionalReal(3, lastReviewedAt)
        .bindBlob(4, record.easeHistoryData)
        .bindText(5, record.cardID.string());
}

}  // namespace

// The cache is built from the member `container_`, as the parameter has already been moved from.
// Members are initialised in the order of their declaration, so `container_` must be declared
// before `statements_`. Sharing ownership of the container keeps the connection open while this
// context exists.
ModelContext::ModelContext(std::shared_ptr<ModelContainer> container)
    : container_(std::move(container)), statements_(std::make_unique<SqliteStatementCache>(container_->connection())) {}

// A SQLite transaction belongs to the connection, so it covers the work of every context on the
// same container while it is open.
SqliteTransaction ModelContext::transaction(SqliteTransaction::Mode mode) {
    return SqliteTransaction(container_->connection(), mode);
}

std::vector<ScenarioCardRecord> ModelContext::fetchCardRecordsNewestFirst(std::int64_t limit) {
    auto query = statements_->acquire(selectCards);
    query->bindInteger(1, limit);
    std::vector<ScenarioCardRecord> records;
    // The limit must not be negative: the cast would turn it into a huge size, although SQLite
    // itself reads a negative limit as no limit. Room for the full limit is set aside even when
    // fewer rows exist.
    records.reserve(static_cast<std::size_t>(limit));
    while (query->step()) records.push_back(readCardRecord(*query));
    return records;
}

std::optional<ScenarioCardRecord> ModelContext::cardRecord(const Uuid& id) {
    auto query = statements_->acquire(selectCardByID);
    query->bindText(1, id.string());
    if (!query->step()) return std::nullopt;
    return readCardRecord(*query);
}

// The identifier must be new, because the table's UNIQUE constraint rejects a second row with the
// same one.
void ModelContext::insert(const ScenarioCardRecord& record) {
    auto statement = statements_->acquire(insertCard);
    bindCardRecord(*statement, record);
    statement->run();
}

// An identifier that matches no row changes nothing and is not an SQL error; this does not fall
// back to an insert.
void ModelContext::update(const ScenarioCardRecord& record) {
    auto statement = statements_->acquire(updateCard);
    bindCardRecord(*statement, record);
    statement->run();
}

// Removes the card row only. Its review stays until `deleteReviewRecord` is called with the same
// identifier.
void ModelContext::deleteCardRecord(const Uuid& id) {
    auto statement = statements_->acquire(deleteCard);
    statement->bindText(1, id.string());
    statement->run();
}

// `asOf` must be bound in the unit that `bindReviewRecord` stores for `dueDate`, since the
// database compares the two as plain numbers.
std::vector<ReviewRecord> ModelContext::fetchReviewRecordsDue(Instant asOf, std::int64_t limit) {
    auto query = statements_->acquire(selectDueReviews);
    query->bindReal(1, asOf.secondsSinceReferenceDate).bindInteger(2, limit);
    std::vector<ReviewRecord> records;
    while (query->step()) records.push_back(readReviewRecord(*query));
    return records;
}

// No result means that no review row exists for the card; no fresh one is made here.
std::optional<ReviewRecord> ModelContext::reviewRecord(const Uuid& cardID) {
    auto query = statements_->acquire(selectReviewByCardID);
    query->bindText(1, cardID.string());
    if (!query->step()) return std::nullopt;
    return readReviewRecord(*query);
}

// A card can have one review row at most, as `cardID` is UNIQUE, so a later change has to go
// through `update`.
void ModelContext::insert(const ReviewRecord& record) {
    auto statement = statements_->acquire(insertReview);
    bindReviewRecord(*statement, record);
    statement->run();
}

void ModelContext::update(const ReviewRecord& record) {
    auto statement = statements_->acquire(updateReview);
    bindReviewRecord(*statement, record);
    statement->run();
}

// Deleting a review that does not exist matches no row and is not an SQL error.
void ModelContext::deleteReviewRecord(const Uuid& cardID) {
    auto statement = statements_->acquire(deleteReview);
    statement->bindText(1, cardID.string());
    statement->run();
}

}  // namespace mirvel
