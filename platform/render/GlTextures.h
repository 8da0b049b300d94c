#pragma once
// GL textures that are drawn into or read whole by screen passes. Needs a current GL 3.3 context.
#include <epoxy/gl.h>

namespace eng::gl {

// An empty 2D texture of the given storage, filtered one way and clamped at its edges, so that
// passes sampling near the border never wrap to the far side. Leaves it bound.
GLuint MakeClampedTexture(int width, int height, GLint internalFormat, GLenum format, GLenum type, GLint filter);

}  // namespace eng::gl
