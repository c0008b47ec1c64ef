#pragma once
// The messages of the layers below advise with the command line's options
// ("--width", "--show-only"); the windows name their own controls instead.

#include <string>
#include <string_view>

namespace karvello {

// The message with each command-line option it names replaced by the control
// of the windows that sets the same thing: a figure setting by its label in
// the options window, as its row in the figure settings table gives it, an
// annotation by its control in the annotations window, the maps and their
// flips by the maps list. An option is taken whole ("--lod-threshold-x" is
// not "--lod-threshold"); text that names no option is left as it is.
std::string InWindowWords(std::string_view message);

} // namespace karvello
