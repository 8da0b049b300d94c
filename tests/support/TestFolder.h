#pragma once
// A folder of the test case's own under the temporary one, named after the case so that cases
// running side by side never share one, and emptied before the case starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace offroad::test {

inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
    const auto dir = std::filesystem::temp_directory_path() /
                     (prefix + "-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace offroad::test
