#pragma once

#include <string>
#include <string_view>

namespace mirvel {

enum class LogLevel { debug, info, error };

// The system log, one logger per area ("AssistPanel", "ContextCapture", "GlobalShortcut",
// "AppLifecycle"). Selected text, prompts, model output and API keys are never written here.
class Log {
public:
    virtual ~Log() = default;
    virtual void write(LogLevel level, std::string_view category, std::string_view message) = 0;
};

// A logger bound to one category.
class Logger {
public:
    Logger(Log& log, std::string category) : log_(&log), category_(std::move(category)) {}

    void debug(std::string_view message) const { log_->write(LogLevel::debug, category_, message); }
    void info(std::string_view message) const { log_->write(LogLevel::info, category_, message); }
    void error(std::string_view message) const { log_->write(LogLevel::error, category_, message); }

private:
    Log* log_;
    std::string category_;
};

}  // namespace mirvel
