#pragma once
// Services of the application around the game: the wall-clock date, opening a web page.
#include <functional>
#include <string>

namespace eng {

namespace Application {
// Who the application is, told by the executable before anything reads a path: its name names the
// data folder, and its content folder is the streaming-assets folder unless a flag says otherwise.
void SetIdentity(std::string name, std::string contentDirectory);
// Empty until set.
const std::string& Name();
const std::string& ContentDirectory();

// The application's version, "major.minor.patch".
const std::string& Version();

// Milliseconds since the Unix epoch, UTC. Tests may replace the source.
long long UnixMillis();
void SetUnixMillisSource(std::function<long long()> source);

// Opens an http or https address in the system's browser through the installed opener; any other
// scheme is refused, so a changed setting cannot make the game start a program. Without an
// opener (headless runs) the address is only logged.
bool OpenWebAddress(const std::string& url);
void SetUrlOpener(std::function<bool(const std::string&)> opener);
}  // namespace Application

}  // namespace eng
