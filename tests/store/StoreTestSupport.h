#pragma once

#include "model/ScenarioCard.h"

#include <sqlite3.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace mirvel::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mirvel-store-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A connection of its own to a store file, for doing to the file what Mirvel never would:
// damaging records, planting orphans, making writes fail.
class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& file) {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        handle_.reset(raw);
        sqlite3_busy_timeout(raw, 5000);
    }

    void execute(const std::string& sql) {
        char* message = nullptr;
        const int result = sqlite3_exec(handle_.get(), sql.c_str(), nullptr, nullptr, &message);
        ASSERT_EQ(result, SQLITE_OK) << (message ? message : "") << " in " << sql;
        sqlite3_free(message);
    }

    // The first column of the first row as text, or nothing when there is no row.
    std::optional<std::string> queryText(const std::string& sql) {
        sqlite3_stmt* raw = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(handle_.get(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK) << sql;
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
        if (sqlite3_step(raw) != SQLITE_ROW) return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        return text ? std::string(text) : std::string();
    }

    double queryReal(const std::string& sql) {
        sqlite3_stmt* raw = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(handle_.get(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK) << sql;
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
        EXPECT_EQ(sqlite3_step(raw), SQLITE_ROW) << sql;
        return sqlite3_column_double(raw, 0);
    }

private:
    struct Closer {
        void operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
    };
    std::unique_ptr<sqlite3, Closer> handle_;
};

// Pins ICU's default locale and time zone for one test and restores them afterwards.
class ScopedIcuDefaults {
public:
    ScopedIcuDefaults(const char* locale, const char* timeZone)
        : savedLocale_(icu::Locale::getDefault()), savedZone_(icu::TimeZone::createDefault()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
    }
    ~ScopedIcuDefaults() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedLocale_, status);
        icu::TimeZone::adoptDefault(savedZone_.release());
    }
    ScopedIcuDefaults(const ScopedIcuDefaults&) = delete;
    ScopedIcuDefaults& operator=(const ScopedIcuDefaults&) = delete;

private:
    icu::Locale savedLocale_;
    std::unique_ptr<icu::TimeZone> savedZone_;
};

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* previous = std::getenv(name)) previous_ = previous;
        apply(value);
    }
    ~ScopedEnvironment() { apply(previous_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

    std::string name_;
    std::optional<std::string> previous_;
};

// A card with every optional field set and texts that survive only an exact store: an accent
// in decomposed form, a line break, a fractional creation time.
inline ScenarioCard makeCard(double createdAt, std::string headline = "circle back") {
    return ScenarioCard{
        .id = Uuid::random(),
        .headlinePhrase = Text(std::move(headline)),
        .explanation = "return to a topic later",
        .usageNote = "cafe\u0301 meetings",
        .toneRegisterNote = "neutral\nwork",
        .examples = {"Let's circle back.", "\"Quoted\" — dash"},
        .sourceType = SourceType::writing,
        .sourceText = "  we will talk later  ",
        .rewrittenText = Text("Let's circle back on this."),
        .sourceAppHint = Text("Mail"),
        .sourcePageHint = Text("gmail_web"),
        .createdAt = Instant{createdAt},
        .userNote = std::nullopt,
    };
}

}  // namespace mirvel::testing
