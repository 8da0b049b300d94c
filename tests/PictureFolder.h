#pragma once
// Where a picture test leaves its picture to be looked at: a folder of the test's own under the
// system's temporary folder (<temp>/offroad-pictures/<suite>.<test>/), never the source tree nor
// the folder the test was started in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace offroad::test {

// The path for a picture of that name in the running test's folder, which is made if missing.
inline std::filesystem::path PicturePath(const std::string& name) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
    // Parameterised tests' names hold '/'.
    std::replace(test.begin(), test.end(), '/', '_');
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "offroad-pictures" / test;
    std::filesystem::create_directories(folder);
    return folder / name;
}

}  // namespace offroad::test
