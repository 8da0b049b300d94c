// Makes the map scenes' ground and scenery into a content folder: per map its height map (16-bit),
// splat map, base map, map picture, scenery placement and layout; the ground texture array and the
// scenery models they share.
//
//   offroad_mapgen <content folder> [--samples N]
//
// Everything comes from fixed seeds, so two runs write the same bytes. The build runs it, since the
// files are too large to keep in the repository.
#include <cstdio>
#include <cstdlib>
#include <future>
#include <vector>
#include <string>

#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"
#include "platform/render/HeightImage.h"
#include "tools/contentgen/MapFiles.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: offroad_mapgen <content folder> [--samples N]\n");
        return 2;
    }
    const std::string root = argv[1];
    int samples = 2049;
    for (int i = 2; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--samples") samples = std::atoi(argv[i + 1]);
    std::string error;
    auto write = [&](const std::string& relative, const std::string& bytes) {
        const std::string path = root + "/" + relative;
        eng::Paths::EnsureDirectory(path.substr(0, path.find_last_of('/')));
        if (!eng::AtomicFile::Write(path, bytes, &error)) {
            std::fprintf(stderr, "offroad_mapgen: %s: %s\n", path.c_str(), error.c_str());
            return false;
        }
        std::printf("%s\n", relative.c_str());
        return true;
    };
    // The maps are independent: each is made on a thread of its own.
    std::vector<std::future<contentgen::MapFiles>> made;
    for (const auto& map : contentgen::MapCatalogue())
        made.push_back(std::async(std::launch::async, [&map, samples] { return contentgen::MakeMapFiles(map, samples); }));
    for (auto& future : made) {
        const contentgen::MapFiles files = future.get();
        for (const auto& [relative, bytes] : files.files)
            if (!write(relative, bytes)) return 1;
    }
    for (const auto& [relative, bytes] : contentgen::SharedMapFiles())
        if (!write(relative, bytes)) return 1;
    return 0;
}
