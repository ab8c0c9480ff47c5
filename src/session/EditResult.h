#pragma once

namespace norvo {

// What an edit of a tree and its records came to.
enum class [[nodiscard]] EditResult{
    Done,    // carried out
    Refused, // nothing done: read-only, another view shown, or an argument out of range
    Failed   // carried out in the tree, but a record or the store could not be written
};

} // namespace norvo
