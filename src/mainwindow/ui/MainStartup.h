#pragma once
// The main window's start and end: Form_Load builds the window from the settings and opens
// the current data set; Form_QueryUnload and Form_Unload store the window's placement and
// close the data set in order.

#include "mainwindow/StartupSettings.h"
#include "mainwindow/ui/MainParts.h"

#include <functional>

class QWidget;

namespace norvo {

class MainStartup
{
public:
    struct Hooks
    {
        // Shows the current item of the shown tree (the user's click).
        std::function<void(int index)> showItem;
        // Opens the speller; true when spelling is possible.
        std::function<bool()> openSpeller;
        // The window has closed and everything is saved.
        std::function<void()> finished;
    };

    MainStartup(MainParts& parts, Hooks hooks);

    // `splash`, when given, is closed once the window is about to show.
    void Form_Load(QWidget* splash = nullptr);
    // False keeps the program running.
    [[nodiscard]] bool Form_QueryUnload();
    void Form_Unload();
    // Writes the shown state of the large, small and power bars into the options, which keep
    // it (the extras bar's is kept by the toolbar layout alone).
    void keepToolBarOptions();

    bool fullyLoaded() const { return m_fullyLoaded; }
    bool startedMinimised() const { return m_startMinimised; }
    int encryptionPromptStyle() const { return m_encryptionPromptStyle; }
    const UserFonts& userFonts() const { return m_fonts; }

private:
    void applyFonts();
    void loadToolBarLayout();
    void applyToolBarOptions();
    void saveToolBarLayout();
    void restorePlacement();
    void afterDataSetOpened();
    void storePlacement();

    MainParts& m_parts;
    Hooks m_hooks;
    UserFonts m_fonts;
    // The passcode prompt's style until the settings say otherwise.
    int m_encryptionPromptStyle = 2;
    bool m_startMinimised = false;
    bool m_fullyLoaded = false;
    bool m_unloaded = false;
};

} // namespace norvo
