#pragma once
// The process-wide count of open modal dialogs. Background events that would open a window of
// their own (a second copy's hand-off, clipboard capture, reminders) look at it and wait or beep
// while a dialog is up, because a second modal window on top of the first would leave the user
// with two competing questions. Everything runs on the one user-interface thread.

namespace norvo {

class ModalCount
{
public:
    static int value();
    static void raise();
    // Never goes below zero, so one unbalanced lower cannot block hand-offs for the whole run.
    static void lower();

    // Raises the count for as long as it lives.
    class Scope
    {
    public:
        Scope() { ModalCount::raise(); }
        ~Scope() { ModalCount::lower(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

} // namespace norvo
