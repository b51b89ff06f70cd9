#pragma once

#include <functional>

namespace lumora {

// Runs `part(0)` … `part(count - 1)`, each once, on the calling thread and on as many pool
// threads as are free (at most `helpers`), and returns when all are done. The caller takes parts
// itself and waits only for those another thread has begun, so a busy pool makes it slower, never
// stuck. The first exception a part throws is thrown here once every part has ended.
void runPoolParts(int count, int helpers, const std::function<void(int)>& part);

} // namespace lumora
