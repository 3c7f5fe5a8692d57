#pragma once

namespace engine {

// Where lines sit in a label's width. Values outside the three are kept by callers and laid out
// as left.
enum class TextAlignment : int { Left = 0, Center = 1, Right = 2 };

// Where the text block sits in a label's box height.
enum class VerticalTextAlignment : int { Top = 0, Center = 1, Bottom = 2 };

}  // namespace engine
