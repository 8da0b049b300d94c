#pragma once
// Every fsync of this test program, by the path of what was synced. The program's own fsync sits
// in front of the C library's, records, and passes the call on.
#include <string>
#include <vector>

namespace synctest {
struct Sync {
    std::string path;
    // What the watched file held when the sync happened.
    std::string watchedBytes;
};
// Starts recording, noting the content of watched at each sync.
void Start(const std::string& watched);
std::vector<Sync> Stop();
}  // namespace synctest
