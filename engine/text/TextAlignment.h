#pragma once

namespace engine {

// Placement of laid-out text inside a label's text area.
enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

} // namespace engine
