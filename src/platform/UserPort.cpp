#include "platform/UserPort.h"

namespace norvo {

// The low four bits of a code choose the buttons, the next four the icon; the set-foreground
// flag (65536) only says how the box is raised.
MsgButtons buttonsOf(int code)
{
    switch (code & 0xF) {
    case 1:
        return MsgButtons::OkCancel;
    case 2:
        return MsgButtons::AbortRetryIgnore;
    case 3:
        return MsgButtons::YesNoCancel;
    case 4:
        return MsgButtons::YesNo;
    case 5:
        return MsgButtons::RetryCancel;
    default:
        return MsgButtons::Ok;
    }
}

MsgIcon iconOf(int code)
{
    switch (code & 0xF0) {
    case 0x10:
        return MsgIcon::Stop;
    case 0x20:
        return MsgIcon::Question;
    case 0x30:
        return MsgIcon::Exclamation;
    case 0x40:
        return MsgIcon::Information;
    default:
        return MsgIcon::None;
    }
}

int dismissAnswerOf(int code)
{
    switch (buttonsOf(code)) {
    case MsgButtons::Ok:
        return Answer::Ok;
    case MsgButtons::YesNo:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

} // namespace norvo
