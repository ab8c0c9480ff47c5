/*
 * Drives the main window's start and end over the shared MainParts. Form_Load applies fonts,
 * options, the toolbar layout, the encryption prompt style and the placement, then either shows
 * the window or keeps it hidden for the tray. It then opens the data set and, if it loaded, shows
 * the current item and runs the backup reminder; fullyLoaded becomes true only at the very end.
 * Form_Unload runs once: it closes pending posts and the tray, saves the toolbar layout and the
 * placement unless the data set is read-only, closes the data set and help, and then calls the
 * finished hook.
 */
#include "mainwindow/ui/MainStartup.h"

#include "dataset/NoteEncryption.h"
#include "mainwindow/HandOffQueue.h"
#include "mainwindow/ui/BackupReminderPrompt.h"
#include "mainwindow/ui/PostQueue.h"
#include "mainwindow/ui/SessionWindowUi.h"
#include "mainwindow/ui/ToolBarLayoutKeeper.h"
#include "mainwindow/ui/TrayIcon.h"
#include "mainwindow/ui/frm1.h"
#include "noteeditor/ui/NoteEditor.h"
#include "platform/UserPort.h"
#include "session/DataSetSession.h"
#include "session/WindowIds.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "widgets/ui/FontCheck.h"
#include "widgets/ui/HelpViewer.h"
#include "widgets/ui/QtText.h"
#include "widgets/ui/TreeListView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <algorithm>

namespace norvo {

namespace {

// Point sizes of the note's texts and labels.
constexpr int kTextPointSize = 10;
constexpr int kLabelPointSize = 9;
// The largest width a pane keeps in the system parameter record (a 16-bit field).
constexpr long long kMaxStoredTwips = 32767;

} // namespace

MainStartup::MainStartup(MainParts& parts, Hooks hooks) : m_parts(parts), m_hooks(std::move(hooks))
{
}

void MainStartup::Form_Load(QWidget* splash)
{
    frm1& w = *m_parts.window;
    DataSetSession& session = *m_parts.session;
    SystemParmsFile& system = *m_parts.system;
    const MainOptions& options = *m_parts.options;
    w.showCaption(QString::fromLatin1(kProgramTitle));

    applyFonts();
    // The session's options must be set here, before applyToolBarOptions reads them and before
    // askEncryptKey is read below.
    session.setOptions(OptionList(system.parms().options, options.appDir));
    loadToolBarLayout();
    applyToolBarOptions();
    m_encryptionPromptStyle = ReadEncryptionPromptStyle(*m_parts.settings);
    m_parts.encryption->setPromptStyle(m_encryptionPromptStyle);
    m_parts.encryption->setAskToEncrypt(session.options().askEncryptKey());
    // The system key is normalised in place in the parameter record that stays in memory.
    system.parms().systemKey = NormalisedSystemKey(system.parms().systemKey);
    w.setAllowSpeller(m_hooks.openSpeller());
    HelpViewer::instance().setHelpFolder(HelpViewer::defaultHelpFolder());

    // The placement is read here only to choose between a maximised and a normal show;
    // restorePlacement reads it again to apply the geometry.
    const MainPlacement placement = MainPlacement::from(system.parms());
    restorePlacement();
    m_startMinimised = options.commandLine.startMinimised();
    m_parts.tray->setUp();
    if (splash)
        splash->close();
    // Lets the splash's close and other pending events be handled before the window is shown.
    QApplication::processEvents();
    // A minimised start never shows the window here; it is sent to the tray once the data set has
    // been opened.
    if (!m_startMinimised) {
        if (placement.maximised)
            w.showMaximized();
        else
            w.show();
    }

    // A data set that does not open leaves the window in its empty state.
    session.SwitchDataSet();

    if (m_startMinimised)
        m_parts.tray->SendAway();
    if (const auto path = options.commandLine.runPath())
        QDesktopServices::openUrl(QUrl::fromLocalFile(q(*path)));
    if (session.dataLoaded())
        afterDataSetOpened();

    if (!m_startMinimised) {
        // Handing off files named on the command line and the tip of the day both happen only when
        // the program was not started minimised.
        if (options.commandLine.namesFiles())
            m_parts.handOff->received(options.commandLine.text());
        if (system.parms().showTips != 0)
            m_parts.windowUi->postDelayedEvent(MsgPost::kTipOfTheDay);
    }
    // The flag is set on both this object and the session only after every step above has
    // finished.
    m_fullyLoaded = true;
    session.setFullyLoaded(true);
}

void MainStartup::applyFonts()
{
    m_fonts = UserFonts::read(*m_parts.settings);
    // Any warning from the font check is shown as an information message.
    const auto inform = [this](const QString& text) {
        m_parts.port->showMessage(text.toStdString(), MsgCode::OkInformation, kProgramTitle);
    };
    // The checked names are written back into m_fonts, so userFonts() reports the fonts actually
    // used.
    m_fonts.labelFont = CheckNoteFont(q(m_fonts.labelFont), inform).toStdString();
    m_fonts.textFont = CheckNoteFont(q(m_fonts.textFont), inform).toStdString();
    QFont text(ResolveFontFamily(q(m_fonts.textFont)), kTextPointSize);
    text.setBold(m_fonts.boldText);
    text.setItalic(m_fonts.italicText);
    QFont label(ResolveFontFamily(q(m_fonts.labelFont)), kLabelPointSize);
    label.setBold(m_fonts.boldLabel);
    label.setItalic(m_fonts.italicLabel);
    m_parts.window->noteEditor()->ApplyNoteFonts(text, label);
}

void MainStartup::loadToolBarLayout()
{
    const LayoutFileRead read = m_parts.toolBarLayout->loadSaved();
    // A damaged file is not worth a message box at every start: the built-in layout stands,
    // and the file is replaced once the user changes the layout.
    if (read.status == LayoutFileStatus::Damaged)
        qWarning("Toolbar layout ignored: %s", read.message.c_str());
}

void MainStartup::keepToolBarOptions()
{
    const frm1& w = *m_parts.window;
    OptionList options = m_parts.session->options();
    options.setFlag(OptionList::LargeToolbar, w.isToolBarShown(QStringLiteral("lrgTBar")));
    options.setFlag(OptionList::SmallToolbar, w.isToolBarShown(QStringLiteral("smlTBar")));
    options.setFlag(OptionList::PowerToolbar, w.isToolBarShown(QStringLiteral("barPower")));
    // The options are compared as text, so an unchanged set writes nothing to the session or to
    // the parameters.
    if (options.text() == m_parts.session->options().text())
        return;
    m_parts.session->setOptions(options);
    // Written with the window's placement at shutdown.
    m_parts.system->parms().options = options.text();
}

void MainStartup::saveToolBarLayout()
{
    const AtomicFile::Result saved = m_parts.toolBarLayout->saveIfChanged();
    // On failure the message includes the text given by WriteFailureText.
    if (!saved)
        m_parts.port->showMessage("The tool bar layout could not be saved.\n\n" +
                                      WriteFailureText(saved),
                                  MsgCode::OkExclamation, kProgramTitle);
}

void MainStartup::applyToolBarOptions()
{
    const OptionList& options = m_parts.session->options();
    m_parts.window->setToolBarShown(QStringLiteral("lrgTBar"), options.largeToolbar());
    m_parts.window->setToolBarShown(QStringLiteral("smlTBar"), options.smallToolbar());
    m_parts.window->setToolBarShown(QStringLiteral("barPower"), options.powerToolbar());
}

void MainStartup::restorePlacement()
{
    const SystemParms& parms = m_parts.system->parms();
    const MainPlacement placement = MainPlacement::from(parms);
    if (placement.stored())
        m_parts.window->applyPlacementTwips(placement.left, placement.maximised ? 0 : placement.top,
                                            placement.width, placement.height, placement.maximised);
    // Any nonzero listBarShown means the list bar is shown; storePlacement writes -1 for shown.
    m_parts.window->restorePanes(parms.listBarShown != 0, parms.listBarWidth, parms.treeWidth);
}

void MainStartup::afterDataSetOpened()
{
    frm1& w = *m_parts.window;
    const int current = m_parts.session->noteTree().currentIndex();
    // A negative index means there is no current item, so nothing is shown.
    if (current >= 0)
        m_hooks.showItem(current);
    w.noteTreeView()->setFocus();
    const auto reminder =
        BackupReminderPrompt::run(&w, *m_parts.system, *m_parts.port, *m_parts.settings,
                                  m_parts.options->today(), backupProgramOf(*m_parts.options));
    // The reminder can change the stored options, so the session reloads them from the parameter
    // text.
    if (reminder.optionsChanged)
        m_parts.session->setOptions(
            OptionList(m_parts.system->parms().options, m_parts.options->appDir));
}

bool MainStartup::Form_QueryUnload()
{
    // Downloads are the only work that can be cut off; they arrive with the link capture.
    return true;
}

void MainStartup::Form_Unload()
{
    // Guard: a second call returns at once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Codes still waiting belong to the window that is going away.
    m_parts.windowUi->posts().close();
    m_parts.tray->remove();
    // A data set opened read-only leaves the installation's files as they were found too.
    if (!(m_parts.session->dataLoaded() && m_parts.session->readOnly()))
        saveToolBarLayout();
    if (m_parts.session->dataLoaded()) {
        // A data set opened read-only is left as it was found, the installation's files with
        // it: nothing is written on the way out.
        if (!m_parts.session->readOnly())
            storePlacement();
        m_parts.session->CloseForShutdown();
    }
    HelpViewer::instance().CloseHelp();
    m_hooks.finished();
}

void MainStartup::storePlacement()
{
    frm1& w = *m_parts.window;
    const frm1::Placement placement = w.placementTwips();
    // A minimised window leaves the stored placement untouched.
    if (placement.minimised)
        return;
    SystemParms& parms = m_parts.system->parms();
    MainPlacement stored{placement.left, placement.top, placement.width, placement.height,
                         placement.maximised};
    stored.storeIn(parms);
    const auto field = [](long long twips) {
        return static_cast<std::int16_t>(std::clamp<long long>(twips, 0, kMaxStoredTwips));
    };
    // Shown is stored as -1 and hidden as 0.
    parms.listBarShown = w.isListBarShown() ? -1 : 0;
    parms.listBarWidth = field(w.listBarWidthTwips());
    parms.treeWidth = field(w.treeWidthTwips());
    (void)m_parts.system->WriteSystemParms(*m_parts.port);
}

} // namespace norvo
