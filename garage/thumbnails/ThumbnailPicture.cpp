/*
 * Works out where a camera stands to frame a vehicle, and resamples a picture to another size. The
 * resize treats the two axes apart: Spans lists, for each target column and row, the source cells
 * under it and their weights, and ResizePicture multiplies the two weights while it sums up one
 * target row at a time. Nothing is kept between calls.
 */
#include "garage/thumbnails/ThumbnailPicture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace offroad {

eng::Vector3 ThumbnailCameraPosition(const eng::Vector3& vehiclePosition, const eng::Vector3& dimensions,
                                     float verticalFieldOfView, const eng::Vector3& forward) {
    const float length = dimensions.z, height = dimensions.y;
    // fov * pi / 360 is half the angle in radians. With a length of 4 and 60 degrees this gives 2
    // + 3.6 / (2 * 0.577), about 5.12.
    const float distance =
        length * 0.5f + (length * 0.9f) / (2.0f * std::tan(verticalFieldOfView * 3.14159265358979f / 360.0f));
    return vehiclePosition + eng::Vector3(0, height * 0.5f, 0) - distance * forward;
}

namespace {

// The share of each source cell [i, i+1) that the target cell [a, b) covers, along one axis.
struct Span {
    int first = 0;
    std::vector<float> weights;
};

// The weights of a span add up to 1. From 5 cells to 2 the scale is 2.5: target 0 covers cells 0,
// 1, 2 with 0.4, 0.4, 0.2 and target 1 covers cells 2, 3, 4 with 0.2, 0.4, 0.4. The scale divides
// by the target size, so it must be above zero; ResizePicture checks that first.
std::vector<Span> Spans(int from, int to) {
    std::vector<Span> spans(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int t = 0; t < to; ++t) {
        double a = t * scale, b = (t + 1) * scale;
        if (scale < 1.0) {
            // Enlarging: the nearest source cell.
            const int i = std::min(from - 1, static_cast<int>((t + 0.5) * scale));
            spans[t].first = i;
            spans[t].weights = {1.0f};
            continue;
        }
        // The end is held to the source size, so that rounding in b cannot name a cell past the
        // last one.
        const int i0 = static_cast<int>(std::floor(a)), i1 = std::min(from, static_cast<int>(std::ceil(b)));
        spans[t].first = i0;
        for (int i = i0; i < i1; ++i) {
            const double cover = std::min<double>(b, i + 1) - std::max<double>(a, i);
            spans[t].weights.push_back(static_cast<float>(cover / scale));
        }
    }
    return spans;
}

}  // namespace

eng::Image ResizePicture(const eng::Image& source, int width, int height) {
    if (source.empty() || width <= 0 || height <= 0) return {};
    if (source.width() == width && source.height() == height) return source;
    const std::vector<Span> xs = Spans(source.width(), width), ys = Spans(source.height(), height);
    eng::Image out(width, height);
    const int stride = source.width() * 4;
    const uint8_t* src = source.data();
    uint8_t* dst = out.data();
    std::vector<float> row(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        // Sums stay in floats for the whole target row and are rounded once below, so no error
        // builds up from one source row to the next.
        std::fill(row.begin(), row.end(), 0.0f);
        const Span& sy = ys[y];
        for (size_t j = 0; j < sy.weights.size(); ++j) {
            const uint8_t* line = src + static_cast<size_t>(sy.first + static_cast<int>(j)) * stride;
            const float wy = sy.weights[j];
            for (int x = 0; x < width; ++x) {
                const Span& sx = xs[x];
                float* acc = &row[static_cast<size_t>(x) * 4];
                for (size_t i = 0; i < sx.weights.size(); ++i) {
                    const uint8_t* p = line + static_cast<size_t>(sx.first + static_cast<int>(i)) * 4;
                    const float w = wy * sx.weights[i];
                    acc[0] += p[0] * w;
                    acc[1] += p[1] * w;
                    acc[2] += p[2] * w;
                    acc[3] += p[3] * w;
                }
            }
        }
        uint8_t* out_line = dst + static_cast<size_t>(y) * width * 4;
        for (int k = 0; k < width * 4; ++k)
            out_line[k] = static_cast<uint8_t>(std::clamp(std::lround(row[static_cast<size_t>(k)]), 0L, 255L));
    }
    return out;
}

}  // namespace offroad
