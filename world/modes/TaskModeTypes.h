#pragma once

namespace offroad {

// The task modes, checkpoints and task places, for documents.
void RegisterTaskModeTypes();

}  // namespace offroad
