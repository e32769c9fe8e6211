// The repository's queries against the same queries written directly in SQL, on stores of
// different sizes. Every card is due, so the due query always examines its full 50 rows.

#include "store/MirvelPersistenceStack.h"
#include "store/PersistentScenarioCardRepository.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirvel {
namespace {

// Upper bound that both due queries use. fill puts each due date at least one second below it, so
// the condition dueDate <= ?1 matches each row it wrote.
constexpr double dueBefore = 700000000;

// The id is random, so calling this twice with one index gives two different cards. The index
// spaces the creation times 17.25 seconds apart (index 4 gives 600000069), which gives the filled
// cards a definite newest-first order. rawSave dereferences the three optional texts, so they have
// to stay set.
ScenarioCard benchmarkCard(std::int64_t index) {
    return ScenarioCard{
        .id = Uuid::random(),
        .headlinePhrase = "circle back",
        .explanation = "to return to a topic later in a conversation or a thread",
        .usageNote = "common in meetings and follow-up emails",
        .toneRegisterNote = "neutral to informal; fine at work",
        .examples = {"Let's circle back on this next week.", "Can we circle back after lunch?"},
        .sourceType = index % 2 == 0 ? SourceType::writing : SourceType::reading,
        .sourceText = "we should talk about it again later",
        .rewrittenText = Text("Let's circle back on this later."),
        .sourceAppHint = Text("Mail"),
        .sourcePageHint = Text("gmail_web"),
        .createdAt = Instant{600000000.0 + static_cast<double>(index) * 17.25},
        .userNote = std::nullopt,
    };
}

// The v2 close accepts a connection with statements still open and puts off the real close until
// the last of them is finalized.
struct SqliteCloser {
    void operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using RawConnection = std::unique_ptr<sqlite3, SqliteCloser>;
using RawStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Opens a second connection to the store's file, beside the repository's. sqlite3_open creates a
// missing file instead of failing, so the store has to exist before this call.
RawConnection openRaw(const std::filesystem::path& file) {
    sqlite3* handle = nullptr;
    if (sqlite3_open(file.c_str(), &handle) != SQLITE_OK) std::abort();
    // Waits up to 5 seconds for a lock held by another connection; otherwise SQLITE_BUSY would
    // come back at once and execRaw would abort.
    sqlite3_busy_timeout(handle, 5000);
    return RawConnection(handle);
}

// Compiles a statement that the caller keeps across its whole timed loop, which is what the
// persistent flag tells SQLite. The -1 reads the SQL up to its terminating null. A failure aborts,
// since timing a broken query would mean nothing.
RawStatement prepareRaw(sqlite3* connection, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) std::abort();
    return RawStatement(statement);
}

void execRaw(sqlite3* connection, const char* sql) {
    if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// A store of `size` cards, each with a review state due in the past, made once per size.
class BenchmarkStore {
public:
    // The map is a function static, so a store outlives the benchmark that first asks for it, and
    // later ones of the same size also see the rows that saves have added. Callers ask before
    // their timed loop, which keeps the filling out of the measurement.
    static BenchmarkStore& withCards(std::int64_t size) {
        static std::map<std::int64_t, std::unique_ptr<BenchmarkStore>> stores;
        // A new size gets a null entry here, and the reference lets the next line put the store
        // straight into the map.
        auto& store = stores[size];
        if (!store) store = std::make_unique<BenchmarkStore>(size);
        return *store;
    }

    // The order matters: the repository works through a context on the container, and the raw
    // connection is opened on the same file after the tables exist and are filled.
    explicit BenchmarkStore(std::int64_t size) {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "mirvel-bench-XXXXXX").string();
        directory_ = ::mkdtemp(pattern.data());
        container_ = MirvelPersistenceStack::makeContainer(directory_ / "MirvelAlphaV3.sqlite");
        repository_ = std::make_unique<PersistentScenarioCardRepository>(ModelContext(container_));
        fill(size);
        raw_ = openRaw(directory_ / "MirvelAlphaV3.sqlite");
        // A store that has been closed before starts with its log folded in and empty.
        execRaw(raw_.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
    }

    // Members are destroyed after this body, which would be after the directory is gone. So they
    // are released here first, in reverse order of creation. The error_code overload reports a
    // failed removal without throwing out of a destructor.
    ~BenchmarkStore() {
        raw_.reset();
        repository_.reset();
        container_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    PersistentScenarioCardRepository& repository() { return *repository_; }
    sqlite3* raw() { return raw_.get(); }

private:
    // Filled through the store's own context in one transaction: saving card by card would
    // make a 100,000-card store take minutes.
    void fill(std::int64_t size) {
        ModelContext context(container_);
        auto transaction = context.transaction(SqliteTransaction::Mode::immediate);
        for (std::int64_t index = 0; index < size; ++index) {
            const auto card = benchmarkCard(index);
            context.insert(ScenarioCardRecord(card));
            // Due dates rise with the index and stay below dueBefore: with 1000 cards they run
            // from 699999000 to 699999999.
            const ReviewState state{{ReviewGrade::hard}, 1, Instant{dueBefore - static_cast<double>(size - index)}, std::nullopt};
            context.insert(ReviewRecord(card.id, state));
        }
        transaction.commit();
    }

    std::filesystem::path directory_;
    std::shared_ptr<ModelContainer> container_;
    std::unique_ptr<PersistentScenarioCardRepository> repository_;
    RawConnection raw_;
};

// The columns of one card row, copied out as the repository has to.
struct RawCardRow {
    std::string id;
    std::string texts[6];
    // Slots 0 to 2 hold columns 7 to 9; slot 3 holds userNote, which the queries put after
    // createdAt.
    std::string optionalTexts[4];
    double createdAt = 0;
    std::string examples;
};

// Copies the text because SQLite's pointer lasts only until the statement moves on. The pointer is
// fetched before the byte count, so that the count belongs to the UTF-8 form. NULL becomes an
// empty string.
std::string textColumn(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// Reads by position, so both card queries must keep the same columns in the same order.
RawCardRow readRawCard(sqlite3_stmt* statement) {
    RawCardRow row;
    row.id = textColumn(statement, 0);
    for (int index = 0; index < 6; ++index) row.texts[index] = textColumn(statement, 1 + index);
    for (int index = 0; index < 3; ++index) row.optionalTexts[index] = textColumn(statement, 7 + index);
    row.createdAt = sqlite3_column_double(statement, 10);
    row.optionalTexts[3] = textColumn(statement, 11);
    row.examples = textColumn(statement, 12);
    return row;
}

constexpr const char* rawSelectCards =
    "SELECT id, headlinePhrase, explanation, usageNote, toneRegisterNote, sourceTypeRawValue, sourceText, "
    "rewrittenText, sourceAppHint, sourcePageHint, createdAt, userNote, examplesData FROM ScenarioCardRecord "
    "ORDER BY createdAt DESC LIMIT 200";
constexpr const char* rawSelectCardByID =
    "SELECT id, headlinePhrase, explanation, usageNote, toneRegisterNote, sourceTypeRawValue, sourceText, "
    "rewrittenText, sourceAppHint, sourcePageHint, createdAt, userNote, examplesData FROM ScenarioCardRecord "
    "WHERE id = ?1 LIMIT 1";
constexpr const char* rawSelectDue =
    "SELECT cardID, intervalDays, dueDate, lastReviewedAt, easeHistoryData FROM ReviewRecord "
    "WHERE dueDate <= ?1 ORDER BY dueDate ASC LIMIT 50";

void fetchCards(benchmark::State& state) {
    auto& repository = BenchmarkStore::withCards(state.range(0)).repository();
    for (auto _ : state) benchmark::DoNotOptimize(repository.fetchCards());
}

void rawFetchCards(benchmark::State& state) {
    sqlite3* raw = BenchmarkStore::withCards(state.range(0)).raw();
    const auto query = prepareRaw(raw, rawSelectCards);
    for (auto _ : state) {
        // Built inside the loop, so that allocating and freeing the rows is part of the time.
        std::vector<RawCardRow> rows;
        while (sqlite3_step(query.get()) == SQLITE_ROW) rows.push_back(readRawCard(query.get()));
        sqlite3_reset(query.get());
        benchmark::DoNotOptimize(rows);
    }
}

void fetchDueReviewItems(benchmark::State& state) {
    auto& repository = BenchmarkStore::withCards(state.range(0)).repository();
    for (auto _ : state) benchmark::DoNotOptimize(repository.fetchDueReviewItems(Instant{dueBefore}));
}

// Runs one query for the due reviews and one lookup by id for each, so 51 statement runs per
// iteration when 50 reviews are due. A review without a card is left out.
void rawFetchDueReviewItems(benchmark::State& state) {
    sqlite3* raw = BenchmarkStore::withCards(state.range(0)).raw();
    const auto due = prepareRaw(raw, rawSelectDue);
    const auto card = prepareRaw(raw, rawSelectCardByID);
    for (auto _ : state) {
        std::vector<std::pair<RawCardRow, std::string>> items;
        // One read transaction around all the lookups lets them see the same state of the database
        // and saves opening one for each.
        execRaw(raw, "BEGIN");
        sqlite3_bind_double(due.get(), 1, dueBefore);
        while (sqlite3_step(due.get()) == SQLITE_ROW) {
            sqlite3_bind_text(card.get(), 1, reinterpret_cast<const char*>(sqlite3_column_text(due.get(), 0)),
                              sqlite3_column_bytes(due.get(), 0), SQLITE_TRANSIENT);
            if (sqlite3_step(card.get()) == SQLITE_ROW) items.emplace_back(readRawCard(card.get()), textColumn(due.get(), 4));
            // After its row the lookup is still active, and binding the next id without a reset
            // would fail with SQLITE_MISUSE.
            sqlite3_reset(card.get());
        }
        sqlite3_reset(due.get());
        execRaw(raw, "COMMIT");
        benchmark::DoNotOptimize(items);
    }
}

// The index starts over whenever the library calls this again with another iteration count, but
// the random ids still make each card a new one. Building the card is timed here as it is in
// rawSave.
void save(benchmark::State& state) {
    auto& repository = BenchmarkStore::withCards(state.range(0)).repository();
    std::int64_t index = 0;
    for (auto _ : state) repository.save(benchmarkCard(++index));
}

// Looks for the card, inserts it, looks for its review and inserts that, all in one transaction.
// The lookups' results are not used; they are run for their cost.
void rawSave(benchmark::State& state) {
    sqlite3* raw = BenchmarkStore::withCards(state.range(0)).raw();
    const auto findCard = prepareRaw(raw, "SELECT id FROM ScenarioCardRecord WHERE id = ?1 LIMIT 1");
    // There are 13 columns but 12 parameters: userNote is a literal NULL, so examplesData takes
    // ?12.
    const auto insertCard = prepareRaw(raw,
        "INSERT INTO ScenarioCardRecord (id, headlinePhrase, explanation, usageNote, toneRegisterNote, "
        "sourceTypeRawValue, sourceText, rewrittenText, sourceAppHint, sourcePageHint, createdAt, userNote, "
        "examplesData) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, NULL, ?12)");
    const auto findReview = prepareRaw(raw, "SELECT cardID FROM ReviewRecord WHERE cardID = ?1 LIMIT 1");
    const auto insertReview = prepareRaw(raw,
        "INSERT INTO ReviewRecord (cardID, intervalDays, dueDate, lastReviewedAt, easeHistoryData) "
        "VALUES (?1, 0, ?2, NULL, X'5B5D')");
    std::int64_t index = 0;
    for (auto _ : state) {
        const auto card = benchmarkCard(++index);
        const std::string id = card.id.string();
        // Takes the write lock before the lookups, so the transaction need not turn from reading
        // to writing halfway, a step that can fail with SQLITE_BUSY.
        execRaw(raw, "BEGIN IMMEDIATE");
        sqlite3_bind_text(findCard.get(), 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(findCard.get());
        sqlite3_reset(findCard.get());
        // The order follows parameters ?1 to ?10 of the insert.
        const std::string texts[] = {id, card.headlinePhrase, card.explanation, card.usageNote, card.toneRegisterNote,
                                     "writing", card.sourceText, *card.rewrittenText, *card.sourceAppHint,
                                     *card.sourcePageHint};
        for (int column = 0; column < 10; ++column) {
            sqlite3_bind_text(insertCard.get(), column + 1, texts[column].c_str(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_bind_double(insertCard.get(), 11, card.createdAt.secondsSinceReferenceDate);
        const std::string examples = R"(["Let's circle back on this next week.","Can we circle back after lunch?"])";
        sqlite3_bind_blob(insertCard.get(), 12, examples.data(), static_cast<int>(examples.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insertCard.get()) != SQLITE_DONE) std::abort();
        sqlite3_reset(insertCard.get());
        sqlite3_bind_text(findReview.get(), 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(findReview.get());
        sqlite3_reset(findReview.get());
        sqlite3_bind_text(insertReview.get(), 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insertReview.get(), 2, Instant::now().secondsSinceReferenceDate);
        if (sqlite3_step(insertReview.get()) != SQLITE_DONE) std::abort();
        sqlite3_reset(insertReview.get());
        execRaw(raw, "COMMIT");
    }
}

// Benchmarks run in the order of registration by default. The reads stand before the saves, which
// add rows to the stores they share.
BENCHMARK(fetchCards)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawFetchCards)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(fetchDueReviewItems)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawFetchDueReviewItems)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(save)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawSave)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mirvel
