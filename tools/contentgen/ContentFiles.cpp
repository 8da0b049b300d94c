/*
 * Puts a finished picture or sound under the content folder, creating its directory first. Success
 * prints the relative path; failure prints the full path to the error stream and returns false, so
 * the caller can go on with other files and still report the failure.
 */
#include "tools/contentgen/ContentFiles.h"

#include <cstdio>

#include "platform/audio/EngineSoundRecording.h"
#include "platform/core/Paths.h"

namespace contentgen {

bool WritePicture(const std::string& root, const std::string& relative, const eng::Image& image) {
    const std::string path = root + "/" + relative;
    // The join above puts in a slash, so there is one to cut at even for a bare file name.
    eng::Paths::EnsureDirectory(path.substr(0, path.find_last_of('/')));
    std::string why;
    if (!eng::Png::WriteFile(path, image, &why)) {
        std::fprintf(stderr, "contentgen: %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    std::printf("%s\n", relative.c_str());
    return true;
}

bool WriteSound(const std::string& root, const std::string& relative, const std::vector<float>& samples, int rate) {
    const std::string path = root + "/" + relative;
    eng::Paths::EnsureDirectory(path.substr(0, path.find_last_of('/')));
    const std::string wav = eng::EngineSoundRecording::ToWav(samples, rate);
    // Empty WAV bytes count as a failure, so no empty file is written.
    if (wav.empty() || !eng::Paths::WriteFileAtomic(path, wav)) {
        std::fprintf(stderr, "contentgen: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", relative.c_str());
    return true;
}

}  // namespace contentgen
