#pragma once
// The user port: every question the core asks a person mid-way through an algorithm goes
// through this interface. The Qt layer answers with real dialogs; tests answer with
// ScriptedUserPort. Texts are the system's own messages, UTF-8.

#include "platform/AppTitle.h"

#include <functional>
#include <string>

namespace norvo {

// Message box codes: the button set and icon, combined by addition as the program always did.
namespace MsgCode {
inline constexpr int SetForeground = 65536;
inline constexpr int OkStop = 65552;
inline constexpr int OkInformation = 65600;
inline constexpr int OkCancel = 65537;
inline constexpr int OkCancelQuestion = 65569;
inline constexpr int YesNoInformation = 65604;
inline constexpr int OkExclamation = 65584;
inline constexpr int OkPlain = 65536;
inline constexpr int OkInformationBackground = 64;
inline constexpr int YesNoCancelQuestion = 35;
inline constexpr int YesNoQuestion = 36;
inline constexpr int RetryCancelStop = 21;
} // namespace MsgCode

// Answers of a message box. 0 means the box could not be shown.
namespace Answer {
inline constexpr int None = 0;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Retry = 4;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace Answer

// The two parts of a message box code, decoded once so that every port draws the same box.
enum class MsgButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    AbortRetryIgnore,
    RetryCancel
};
enum class MsgIcon
{
    None,
    Stop,
    Question,
    Exclamation,
    Information
};

MsgButtons buttonsOf(int code);
MsgIcon iconOf(int code);
// The answer a box gives when it is closed without a choice (Escape, window close).
int dismissAnswerOf(int code);

// Answer bits of the general message box: OK 1 or Cancel 2, plus 8 when
// "Don't show me this again" was ticked.
namespace GenMsgAnswer {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int DontShowAgain = 8;
} // namespace GenMsgAnswer

// Where a file picker is used for: reading an existing file or writing a new one.
enum class FilePickMode
{
    Open,
    Save
};

class UserPort
{
public:
    virtual ~UserPort() = default;

    // ShowMessage: a modal box; returns the answer (Answer::*), 0 when it could not be shown.
    virtual int showMessage(const std::string& text, int code = 0,
                            const std::string& title = {}) = 0;

    // The name dialog: the entry, or an empty text for Cancel. The entry is at most 60 characters.
    virtual std::string askName(const std::string& caption, const std::string& defaultText) = 0;

    // The password dialog's Resolve: capture mode when `password` is empty (a successful entry
    // is returned through it), verify mode otherwise. True on success.
    virtual bool resolvePassword(const std::string& caption, std::string& password,
                                 const std::string& label, int helpTopic, int minLength) = 0;

    // The password dialog in verify mode where only a hash of the password is kept: `matches`
    // tells whether an entry is right. True on success.
    using PasswordMatcher = std::function<bool(const std::string& entry)>;
    virtual bool verifyPassword(const std::string& caption, const std::string& label, int helpTopic,
                                int minLength, const PasswordMatcher& matches) = 0;

    // The general message box: GenMsgAnswer bits.
    virtual int showGeneralMessage(const std::string& description, const std::string& caption,
                                   int resIcon, bool showDontShowBox) = 0;

    // Folder and file pickers: the chosen path, or an empty text when cancelled.
    virtual std::string browseForFolder(const std::string& title) = 0;
    virtual std::string pickFile(FilePickMode mode, const std::string& title,
                                 const std::string& startDir, const std::string& filter) = 0;

    virtual void beep() = 0;
};

} // namespace norvo
