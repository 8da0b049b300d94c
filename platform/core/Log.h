#pragma once
// Plain-text log at info, warning and error. Tests install a capture to assert on exact lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
// Lines below this level are not printed to stderr (captures still see every line).
void SetPrintLevel(LogLevel level);
}  // namespace Log

// Collects every log line written while it lives. Captures nest; the innermost sees the lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    bool Has(LogLevel level, std::string_view text) const;
    bool HasContaining(LogLevel level, std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear() { lines.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines;
    LogCapture* outer = nullptr;
};

}  // namespace eng
