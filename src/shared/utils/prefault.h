#pragma once

#include <QtGlobal>

namespace lumora {

// Maps in the pages of a fresh buffer in one call instead of one fault per page as they are
// first written. Worth it for the catalogue copies (100 MB and more): on virtual machines each
// fault costs several microseconds. Smaller buffers and kernels without the call are left alone.
void prefaultForWriting(char* data, qsizetype size);

} // namespace lumora
