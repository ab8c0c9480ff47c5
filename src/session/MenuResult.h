#pragma once

namespace norvo {

// What a pop-up menu command of a tree came to.
enum class MenuResult
{
    Done,        // the core carried it out (or the user cancelled it)
    Ignored,     // read-only data set, a separator, or nothing to act on
    NotAvailable // the command belongs to a part of the program that does not exist yet
};

} // namespace norvo
