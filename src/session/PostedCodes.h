#pragma once
// The codes of the main window's two deferred-action queues. A handler that needs its own event
// finished first posts a code; the window runs the code's action once that event has returned,
// in posting order. No argument travels with a code: what an action needs is left in the
// window's fields before posting. The subclass queue (`msgPost`) holds the window's own work,
// the key hook queue (`dHook2`) the work of the keyboard hook, the clipboard and the hand-off.
//
// This table is the one place that says what every code does: the action's name, the command
// of the command table it runs (when it is one), and, for a code whose feature is not built yet,
// what is missing. Such a code does nothing, or beeps where the user asked for something.

#include <string_view>
#include <vector>

namespace norvo {

enum class CodeQueue
{
    Subclass, // msgPost
    KeyHook   // dHook2
};

struct PostedCode
{
    CodeQueue queue = CodeQueue::Subclass;
    int code = 0;
    friend constexpr bool operator==(PostedCode, PostedCode) = default;
    friend constexpr bool operator<(PostedCode a, PostedCode b)
    {
        return a.queue != b.queue ? a.queue < b.queue : a.code < b.code;
    }
};

namespace MsgPost {
inline constexpr PostedCode kSwitchTreesRetry{CodeQueue::Subclass, 0};
inline constexpr PostedCode kSave{CodeQueue::Subclass, 1};
inline constexpr PostedCode kDelete{CodeQueue::Subclass, 2};
inline constexpr PostedCode kLayoutNote{CodeQueue::Subclass, 3};
inline constexpr PostedCode kSectionMenu{CodeQueue::Subclass, 4};
inline constexpr PostedCode kShowItem{CodeQueue::Subclass, 5};
inline constexpr PostedCode kCloseWindow{CodeQueue::Subclass, 6};
inline constexpr PostedCode kRename{CodeQueue::Subclass, 7};
inline constexpr PostedCode kFileLinkCapture{CodeQueue::Subclass, 8};
inline constexpr PostedCode kCancelEdit{CodeQueue::Subclass, 9};
inline constexpr PostedCode kFind{CodeQueue::Subclass, 10};
inline constexpr PostedCode kWordExpansion{CodeQueue::Subclass, 11};
inline constexpr PostedCode kPriorFound{CodeQueue::Subclass, 13};
inline constexpr PostedCode kNextFound{CodeQueue::Subclass, 14};
inline constexpr PostedCode kFoundList{CodeQueue::Subclass, 15};
inline constexpr PostedCode kSearchReplace{CodeQueue::Subclass, 18};
inline constexpr PostedCode kIconByKey{CodeQueue::Subclass, 19};
inline constexpr PostedCode kChangeIcons{CodeQueue::Subclass, 20};
inline constexpr PostedCode kNewFolder{CodeQueue::Subclass, 21};
inline constexpr PostedCode kNewFolderAskStyle{CodeQueue::Subclass, 22};
inline constexpr PostedCode kTipOfTheDay{CodeQueue::Subclass, 23};
inline constexpr PostedCode kImportIntoFolder{CodeQueue::Subclass, 24};
inline constexpr PostedCode kShowImport{CodeQueue::Subclass, 25};
inline constexpr PostedCode kTreeMenu{CodeQueue::Subclass, 26};
inline constexpr PostedCode kClearModalMenu{CodeQueue::Subclass, 27};
inline constexpr PostedCode kRestoreSection{CodeQueue::Subclass, 28};
inline constexpr PostedCode kPrint{CodeQueue::Subclass, 29};
inline constexpr PostedCode kCopy{CodeQueue::Subclass, 30};
inline constexpr PostedCode kPaste{CodeQueue::Subclass, 31};
inline constexpr PostedCode kCollapseTree{CodeQueue::Subclass, 32};
inline constexpr PostedCode kFocusSection{CodeQueue::Subclass, 33};
inline constexpr PostedCode kImportAsNewFile{CodeQueue::Subclass, 34};
inline constexpr PostedCode kPageUp{CodeQueue::Subclass, 35};
inline constexpr PostedCode kPageDown{CodeQueue::Subclass, 36};
inline constexpr PostedCode kSectionUp{CodeQueue::Subclass, 37};
inline constexpr PostedCode kSectionDown{CodeQueue::Subclass, 38};
inline constexpr PostedCode kAfterDrag{CodeQueue::Subclass, 39};
inline constexpr PostedCode kShowSection{CodeQueue::Subclass, 40};
inline constexpr PostedCode kFocusTree{CodeQueue::Subclass, 41};
inline constexpr PostedCode kSetSysMenuFlags{CodeQueue::Subclass, 42};
inline constexpr PostedCode kDownloadDone{CodeQueue::Subclass, 43};
inline constexpr PostedCode kCut{CodeQueue::Subclass, 44};
inline constexpr PostedCode kScanDone{CodeQueue::Subclass, 45};
inline constexpr PostedCode kNoteReminder{CodeQueue::Subclass, 46};
inline constexpr PostedCode kSendToFolder{CodeQueue::Subclass, 47};
inline constexpr PostedCode kEncrypt{CodeQueue::Subclass, 48};
} // namespace MsgPost

namespace KeyHook {
inline constexpr PostedCode kClipboardChanged{CodeQueue::KeyHook, 0};
inline constexpr PostedCode kRememberedFile{CodeQueue::KeyHook, 2};
inline constexpr PostedCode kOpenLink{CodeQueue::KeyHook, 3};
inline constexpr PostedCode kFocusActive{CodeQueue::KeyHook, 5};
inline constexpr PostedCode kStylePreview{CodeQueue::KeyHook, 6};
inline constexpr PostedCode kOpenPendingFile{CodeQueue::KeyHook, 7};
inline constexpr PostedCode kRefreshStats{CodeQueue::KeyHook, 8};
inline constexpr PostedCode kSearchButton{CodeQueue::KeyHook, 9};
inline constexpr PostedCode kSearchBox{CodeQueue::KeyHook, 10};
inline constexpr PostedCode kShowCurrentItem{CodeQueue::KeyHook, 11};
inline constexpr PostedCode kTodaysReminders{CodeQueue::KeyHook, 12};
inline constexpr PostedCode kDropAbandoned{CodeQueue::KeyHook, 13};
inline constexpr PostedCode kShowSectionBox{CodeQueue::KeyHook, 14};
inline constexpr PostedCode kReminderCheck{CodeQueue::KeyHook, 15};
} // namespace KeyHook

struct PostedCodeInfo
{
    PostedCode code;
    // What the code does, in a few words.
    std::string_view action;
    // Not empty: the command of the command table the code runs. The table still decides
    // whether it may run now; a code posted while its command is off does nothing.
    std::string_view command;
    // Not empty: the action's feature is not built; the code does nothing (or beeps).
    std::string_view missing;
    // A beep when the command is off or the feature is missing: the user asked for it.
    bool beepWhenRefused = false;
};

// Every code of both queues, the subclass queue's first, each in code order.
const std::vector<PostedCodeInfo>& PostedCodes();
// The code's entry; nullptr for a number neither queue knows.
const PostedCodeInfo* FindPostedCode(PostedCode code);

} // namespace norvo
