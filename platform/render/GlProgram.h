#pragma once
// Building GL shader programs from vertex and fragment source. Needs a current GL 3.3 context.
#include <string>

namespace eng {

// The linked program, or 0 with the compiler's or linker's message in error.
unsigned LinkGlProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace eng
