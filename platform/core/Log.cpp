/*
 * Sends a log line to the innermost live capture if there is one, otherwise to stderr if its level
 * is high enough. Captures form a stack linked through outer, with currentCapture as its top, so
 * they have to be destroyed in the reverse order of their creation. When the last one goes,
 * currentCapture is null again and printing resumes.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace eng {

namespace {
LogCapture* currentCapture = nullptr;
LogLevel printLevel = LogLevel::Info;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (currentCapture) {
        currentCapture->lines.push_back({level, std::string(text)});
        return;
    }
    // Relies on the levels being declared in rising severity: with printLevel at Warning, Info is
    // dropped while Warning and Error print.
    if (level >= printLevel) {
        // A string_view need not end in a zero byte, so the precision, which must be an int,
        // bounds the read.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::SetPrintLevel(LogLevel level) { printLevel = level; }

LogCapture::LogCapture() : outer(currentCapture) { currentCapture = this; }
LogCapture::~LogCapture() { currentCapture = outer; }

bool LogCapture::Has(LogLevel level, std::string_view text) const {
    for (const auto& line : lines)
        if (line.level == level && line.text == text) return true;
    return false;
}

bool LogCapture::HasContaining(LogLevel level, std::string_view fragment) const {
    for (const auto& line : lines)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& line : lines)
        if (line.level == level) ++n;
    return n;
}

}  // namespace eng
