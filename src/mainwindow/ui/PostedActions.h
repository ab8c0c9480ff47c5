#pragma once
// The handlers of the posted codes that are not commands of the command table and not owned by
// a feature's controller: the window's own small jobs (closing, focusing, moving sections).

#include "mainwindow/ui/MainParts.h"

#include <functional>

namespace norvo {

class PostQueue;

// `showItem` is the tree's click handling for an item index.
void AddPostedActions(MainParts& parts, PostQueue& posts, std::function<void(long)> showItem);

} // namespace norvo
