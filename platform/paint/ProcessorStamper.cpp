// The processor path: the surface's triangles rasterised in UV space, one texel centre at a time.
#include <algorithm>
#include <cmath>

#include "platform/paint/DecalStamper.h"

namespace eng::paint {

namespace {

struct Texel {
    float r, g, b, a;
};

// Bilinear between texel centres, clamped at the edges, as the GPU samples a clamped texture.
Texel Sample(const Image& img, float u, float v) {
    // An empty image reads as opaque white, which leaves a product with it unchanged.
    if (img.empty()) return {1, 1, 1, 1};
    // Texel centres lie at half steps, hence the shift. In an image 4 wide, u = 0.5 gives x = 1.5,
    // an even mix of texels 1 and 2; u = 0 gives x = -0.5, where both neighbours clamp to texel 0.
    const float x = u * img.width() - 0.5f, y = v * img.height() - 0.5f;
    // Floor, not a plain cast: a cast would turn -0.5 into 0 and make the fraction negative, so
    // the mix would run past its two ends.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int xi, int yi) {
        const ColorBytes c = img.GetPixel(std::clamp(xi, 0, img.width() - 1), std::clamp(yi, 0, img.height() - 1));
        return Texel{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    };
    const Texel a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    auto mix = [](float p, float q, float t) { return p + (q - p) * t; };
    auto row = [&](const Texel& p, const Texel& q) {
        return Texel{mix(p.r, q.r, fx), mix(p.g, q.g, fx), mix(p.b, q.b, fx), mix(p.a, q.a, fx)};
    };
    const Texel top = row(a, b), bottom = row(c, d);
    return {mix(top.r, bottom.r, fy), mix(top.g, bottom.g, fy), mix(top.b, bottom.b, fy), mix(top.a, bottom.a, fy)};
}

// A stamp with its images resolved and its world bounds worked out once per call. The pointers
// borrow from the caller's stamps and their textures, so it must not outlive the call.
struct Prepared {
    const DecalStamp* stamp;
    const Image* picture;
    const Image* shape;
    Vector3 boxMin, boxMax;  // world box around the decal, to skip triangles it cannot reach
};

// Clamps before scaling, so the cast cannot wrap, and rounds to the nearest step: 0.5 becomes
// 127.5 and then 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

void StampOnProcessor(const PaintSurface& surface, const std::vector<DecalStamp>& stamps, Image& target) {
    if (!surface.mesh || target.empty() || stamps.empty()) return;
    const Mesh& mesh = *surface.mesh;
    if (mesh.uv.size() != mesh.vertices.size()) return;
    const bool hasNormals = mesh.normals.size() == mesh.vertices.size();
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale. Their
    // length is left alone because the blended normal is normalised at the texel.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(surface.model)));

    std::vector<Prepared> prepared;
    for (const DecalStamp& s : stamps) {
        // A stamp without a picture is dropped. Without a shape image the picture's own alpha
        // decides the coverage.
        if (!s.picture || s.picture->image.empty()) continue;
        Prepared p{&s, &s.picture->image, s.shape && !s.shape->image.empty() ? &s.shape->image : &s.picture->image,
                   Vector3(1e30f), Vector3(-1e30f)};
        // In decal space the decal is the unit cube around the origin, so its eight corners
        // brought back to the world bound it. The bounds start inside out, so the first corner
        // sets both ends.
        const Matrix4 box = glm::inverse(s.worldToDecal);
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
            const Vector3 w = Vector3(box * Vector4(corner, 1.0f));
            p.boxMin = glm::min(p.boxMin, w);
            p.boxMax = glm::max(p.boxMax, w);
        }
        prepared.push_back(p);
    }
    if (prepared.empty()) return;

    const int W = target.width(), H = target.height();
    std::vector<uint8_t> done(static_cast<size_t>(W) * H, 0);
    // Holds pointers into prepared, which therefore must not grow once the triangle loop has
    // begun.
    std::vector<const Prepared*> reach;
    const size_t triCount = mesh.indices.size() / 3;
    for (size_t t = 0; t < triCount; ++t) {
        const uint32_t i0 = mesh.indices[t * 3], i1 = mesh.indices[t * 3 + 1], i2 = mesh.indices[t * 3 + 2];
        const Vector3 w0 = Vector3(surface.model * Vector4(mesh.vertices[i0], 1.0f));
        const Vector3 w1 = Vector3(surface.model * Vector4(mesh.vertices[i1], 1.0f));
        const Vector3 w2 = Vector3(surface.model * Vector4(mesh.vertices[i2], 1.0f));
        const Vector3 lo = glm::min(w0, glm::min(w1, w2)), hi = glm::max(w0, glm::max(w1, w2));
        reach.clear();
        // A coarse test of box against box: it may keep a triangle the decal misses, and the texel
        // test in decal space settles that.
        for (const Prepared& p : prepared)
            if (glm::all(glm::lessThanEqual(lo, p.boxMax)) && glm::all(glm::greaterThanEqual(hi, p.boxMin))) reach.push_back(&p);
        if (reach.empty()) continue;

        Vector3 n0, n1, n2;
        if (hasNormals) {
            n0 = normalMatrix * mesh.normals[i0];
            n1 = normalMatrix * mesh.normals[i1];
            n2 = normalMatrix * mesh.normals[i2];
        } else {
            // Without normals the face's own is used, so the winding decides which side takes
            // paint.
            n0 = n1 = n2 = glm::cross(w1 - w0, w2 - w0);
        }
        const Vector2 p0 = mesh.uv[i0] * Vector2(W, H), p1 = mesh.uv[i1] * Vector2(W, H), p2 = mesh.uv[i2] * Vector2(W, H);
        // Twice the signed area in texels. The sign is kept because the weights below divide by
        // it, which makes either winding work; a triangle with almost no area in UV space is
        // skipped before that division.
        const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
        if (std::fabs(area) < 1e-12f) continue;
        const int xMin = std::max(0, static_cast<int>(std::floor(std::min({p0.x, p1.x, p2.x}))));
        const int xMax = std::min(W - 1, static_cast<int>(std::ceil(std::max({p0.x, p1.x, p2.x}))));
        const int yMin = std::max(0, static_cast<int>(std::floor(std::min({p0.y, p1.y, p2.y}))));
        const int yMax = std::min(H - 1, static_cast<int>(std::ceil(std::max({p0.y, p1.y, p2.y}))));
        for (int y = yMin; y <= yMax; ++y)
            for (int x = xMin; x <= xMax; ++x) {
                const Vector2 c(x + 0.5f, y + 0.5f);
                // Barycentric weights of the texel centre. With corners (0,0), (4,0), (0,4) and
                // centre (0.5,0.5) the area is 16 and the weights are 0.75, 0.125 and 0.125.
                const float b0 = ((p1.x - c.x) * (p2.y - c.y) - (p1.y - c.y) * (p2.x - c.x)) / area;
                const float b1 = ((p2.x - c.x) * (p0.y - c.y) - (p2.y - c.y) * (p0.x - c.x)) / area;
                const float b2 = 1.0f - b0 - b1;
                if (b0 < 0 || b1 < 0 || b2 < 0) continue;
                // A centre right on an edge shared by two triangles passes the test in both. The
                // first one claims it; otherwise the stamps would blend there twice and leave a
                // darker or denser seam.
                uint8_t& seen = done[static_cast<size_t>(y) * W + x];
                if (seen) continue;
                seen = 1;
                const Vector3 world = w0 * b0 + w1 * b1 + w2 * b2;
                const Vector3 normal = glm::normalize(n0 * b0 + n1 * b1 + n2 * b2);
                ColorBytes px = target.GetPixel(x, y);
                Texel dst{px.r / 255.0f, px.g / 255.0f, px.b / 255.0f, px.a / 255.0f};
                bool changed = false;
                for (const Prepared* p : reach) {
                    const DecalStamp& s = *p->stamp;
                    if (glm::dot(normal, s.direction) > -kFacingLimit) continue;
                    const Vector3 l = Vector3(s.worldToDecal * Vector4(world, 1.0f));
                    if (std::fabs(l.x) > 0.5f || std::fabs(l.y) > 0.5f || std::fabs(l.z) > 0.5f) continue;
                    // Decal y points up while image rows run down: l.y = 0.5 reads v = 0, and l.y
                    // = -0.5 reads v = 1.
                    const float u = l.x + 0.5f, v = 0.5f - l.y;
                    // Shape alpha 0.8, tint alpha 0.5 and pressure 1 give a cover of 0.4. The
                    // clamp keeps a high pressure from pushing the blend past the source colour.
                    const float cover = std::clamp(Sample(*p->shape, u, v).a * s.tint.a * s.pressure, 0.0f, 1.0f);
                    if (cover <= 0) continue;
                    const Texel pic = Sample(*p->picture, u, v);
                    // In the green mode the blend pulls green towards 1 and takes the picture's
                    // other channels untinted. Otherwise the colour is tinted and alpha is pulled
                    // towards 1, the coverage having been used in the blend already.
                    const Texel src = s.coverageInGreen ? Texel{pic.r, 1.0f, pic.b, pic.a}
                                                        : Texel{pic.r * s.tint.r, pic.g * s.tint.g, pic.b * s.tint.b, 1.0f};
                    dst = {dst.r + (src.r - dst.r) * cover, dst.g + (src.g - dst.g) * cover, dst.b + (src.b - dst.b) * cover,
                           dst.a + (src.a - dst.a) * cover};
                    // Eight bits a channel between stamps, as the texture holds them on the GPU.
                    dst = {ToByte(dst.r) / 255.0f, ToByte(dst.g) / 255.0f, ToByte(dst.b) / 255.0f, ToByte(dst.a) / 255.0f};
                    changed = true;
                }
                if (changed) target.SetPixel(x, y, {ToByte(dst.r), ToByte(dst.g), ToByte(dst.b), ToByte(dst.a)});
            }
    }
}

}  // namespace eng::paint
