#pragma once
// Local stand-ins for the cloud platform's start-up and cloud functions. A cloud function is
// answered by a handler registered for its name (the session directory service installs one);
// without one the call fails, as it would offline.
#include <functional>
#include <string>

#include "platform/core/Task.h"

namespace eng {

namespace CloudServices {
enum class Status { NotStarted, Starting, Ready };
// Completes on a later frame; calling it again while it runs returns the same task.
Task<> StartAsync();
Status CurrentStatus();

using FunctionHandler = std::function<Task<std::string>(const std::string& argumentsJson)>;
void RegisterFunction(const std::string& name, FunctionHandler handler);
void UnregisterFunction(const std::string& name);
// The function's answer as JSON text; fails with an error when no such function can be reached.
Task<std::string> CallFunctionAsync(const std::string& name, const std::string& argumentsJson = "{}");
void Reset();
}  // namespace CloudServices

}  // namespace eng
