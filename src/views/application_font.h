#pragma once

namespace lumora {

// Registers the fonts shipped in the resources and makes Roboto the default of every text, so a
// text that only sets its size is drawn in the same family as the styled ones.
void useApplicationFont();

} // namespace lumora
