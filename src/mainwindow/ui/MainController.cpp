#include "mainwindow/ui/MainController.h"

#include "dataset/TreeFiles.h"
#include "mainwindow/ui/BackupReminderPrompt.h"
#include "mainwindow/ui/FileSelector.h"
#include "mainwindow/ui/MainCommands.h"
#include "mainwindow/ui/NotesTreeUi.h"
#include "mainwindow/ui/NrvStatBar.h"
#include "mainwindow/ui/TreePictures.h"
#include "mainwindow/ui/frm1.h"
#include "mainwindow/ui/frmStart.h"
#include "mainwindow/ui/frmTips.h"
#include "noteeditor/ui/NoteEditor.h"
#include "platform/ModalCount.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "setup/StandardStyles.h"
#include "spelling/SpellChecker.h"
#include "styles/StyleDefaults.h"
#include "styles/StylesView.h"
#include "styles/ui/frmStySel.h"
#include "text/StoredText.h"
#include "time/DayNumber.h"
#include "widgets/FontCheck.h"
#include "widgets/HelpViewer.h"
#include "widgets/QtText.h"
#include "widgets/ResourcePictures.h"
#include "widgets/TreeListView.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

namespace norvo {

MainController::MainController(PrivateIni& settings, SystemParmsFile& system, Options options,
                               QObject* parent)
    : QObject(parent), m_settings(settings), m_system(system), m_options(std::move(options)),
      m_window(std::make_unique<frm1>())
{
    m_dialogPort = QtUserPort(m_window.get());
    m_port = m_options.port ? m_options.port : &m_dialogPort;
    m_session =
        std::make_unique<DataSetSession>(*m_port, m_system, *this, m_options.dataSetSettings);
    m_encryption =
        std::make_unique<NoteEncryption>(m_session->records(), m_session->sealer(), *m_port, *this);
    m_session->setStyleInstaller([this](DataSetSession& session) {
        (void)InstallStandardStyles(session.dataSet(), *m_port, session.styleTree(),
                                    m_options.appDir, NowStamp());
    });

    m_notesTree = std::make_unique<NotesTree>(*m_session, *this, m_encryption.get());
    m_styles = std::make_unique<StylesView>(*m_session, *this);
    m_styleDefaults = std::make_unique<StyleDefaults>(*m_session, *this, *m_notesTree);

    frm1& w = *m_window;
    const std::string sysData = m_options.appDir + "/SysData/";
    m_pictures = std::make_shared<TreePictures>();
    (void)m_pictures->loadThemeTable(q(sysData + "NrvIconThemes"));
    {
        TreeList icons;
        if (LoadIconFile(icons, sysData + "NrvIcons")) {
            std::vector<std::string> texts;
            for (int n = 0; n < icons.count(); ++n)
                texts.push_back(icons.item(n).text);
            m_pictures->setIconTexts(texts);
        }
    }
    w.setPictureProvider(TreePictures::provider(m_pictures));
    ResourcePictures::setIconSource(
        [pictures = std::shared_ptr<const TreePictures>(m_pictures)](int icon, int size) {
            return pictures->icon(icon).pixmap(size, size);
        });
    w.setNoteTree(&m_session->noteTree());
    w.setStyleTree(&m_session->styleTree());
    w.setFileList(&m_session->fileList());
    m_treeUi = new NotesTreeUi(w.noteTreeView(), *m_notesTree, *m_session,
                               w.findChild<QWidget*>(QStringLiteral("picBx_4")), m_pictures,
                               sysData + "NrvIcons", this);
    m_treeUi->setTwipsPerPixel(static_cast<double>(w.twipsFromPixels(1000)) / 1000.0);
    m_treeUi->attachFileList(w.fileSelector()->listView());
    m_treeUi->setHotKeyMap([this, sysData] {
        // Built from the icon list once, then kept in the settings.
        m_settings.SectionName("Icons");
        std::string map = m_settings.GetString("CKeys");
        if (map.empty()) {
            TreeList icons;
            if (LoadIconFile(icons, sysData + "NrvIcons")) {
                map = NotesTreeUi::BuildHotKeyMap(icons);
                (void)m_settings.IniWrite("CKeys", map);
            }
        }
        return map;
    });
    connect(&w, &frm1::treeItemActivated, this, &MainController::ShowItem);
    connect(&w, &frm1::fileChosen, this, &MainController::onFileChosen);
    connect(&w, &frm1::commandTriggered, this, &MainController::onCommand);
    connect(&w, &frm1::statusPanelClicked, this, &MainController::onStatusPanelClicked);
    w.setCloseHandler([this] {
        if (!Form_QueryUnload())
            return false;
        Form_Unload();
        return true;
    });
    connectEditor();
}

MainController::~MainController()
{
    // The pictures must not outlive the program's window (nor the application object).
    ResourcePictures::setIconSource({});
    // The window's models point into the session's lists: let go of them first.
    delete m_treeUi;
    m_treeUi = nullptr;
    m_window->setNoteTree(nullptr);
    m_window->setStyleTree(nullptr);
    m_window->setFileList(nullptr);
}

void MainController::Form_Load(QWidget* splash)
{
    frm1& w = *m_window;
    w.showCaption(frm1::appTitle());

    m_fonts = UserFonts::read(m_settings);
    const auto inform = [this](const QString& text) {
        m_port->showMessage(text.toStdString(), MsgCode::OkInformation, "Norvo!");
    };
    m_fonts.labelFont = CheckNoteFont(q(m_fonts.labelFont), inform).toStdString();
    m_fonts.textFont = CheckNoteFont(q(m_fonts.textFont), inform).toStdString();
    {
        QFont text(ResolveFontFamily(q(m_fonts.textFont)), 10);
        text.setBold(m_fonts.boldText);
        text.setItalic(m_fonts.italicText);
        QFont label(ResolveFontFamily(q(m_fonts.labelFont)), 9);
        label.setBold(m_fonts.boldLabel);
        label.setItalic(m_fonts.italicLabel);
        w.noteEditor()->ApplyNoteFonts(text, label);
    }

    m_session->setOptions(OptionList(m_system.parms().options, m_options.appDir));
    applyToolBarOptions();
    m_encryptionPromptStyle = ReadEncryptionPromptStyle(m_settings);
    m_encryption->setPromptStyle(m_encryptionPromptStyle);
    m_encryption->setAskToEncrypt(m_session->options().askEncryptKey());
    m_system.parms().systemKey = NormalisedSystemKey(m_system.parms().systemKey);
    m_speller = std::make_unique<SpellChecker>();
    m_speller->setUserWordFile(SpellChecker::userWordFileIn(m_options.appDir));
    w.setAllowSpeller(m_speller->openDefault());
    HelpViewer::instance().setHelpFolder(HelpViewer::defaultHelpFolder());

    const MainPlacement placement = MainPlacement::from(m_system.parms());
    if (placement.stored())
        w.applyPlacementTwips(placement.left, placement.maximised ? 0 : placement.top,
                              placement.width, placement.height, placement.maximised);
    const SystemParms& parms = m_system.parms();
    w.restorePanes(parms.listBarShown != 0, parms.listBarWidth, parms.treeWidth);

    m_startMinimised = m_options.commandLine.startMinimised();
    if (splash)
        splash->close();
    QApplication::processEvents();
    if (!m_startMinimised) {
        if (placement.maximised)
            w.showMaximized();
        else
            w.show();
    }

    runSwitch();

    if (m_startMinimised)
        w.showMinimized();
    if (const auto path = m_options.commandLine.runPath())
        QDesktopServices::openUrl(QUrl::fromLocalFile(q(*path)));

    if (m_session->dataLoaded()) {
        const int current = m_session->noteTree().currentIndex();
        if (current >= 0)
            ShowItem(current);
        w.noteTreeView()->setFocus();
        const QString program = m_options.backupProgram.isEmpty()
                                    ? BackupReminderPrompt::defaultProgram()
                                    : m_options.backupProgram;
        const auto reminder = BackupReminderPrompt::run(&w, m_system, *m_port, m_settings,
                                                        m_options.today(), program);
        if (reminder.optionsChanged)
            m_session->setOptions(OptionList(m_system.parms().options, m_options.appDir));
    }

    if (!m_startMinimised) {
        if (m_options.commandLine.namesFiles())
            handOffReceived(q(m_options.commandLine.text()));
        if (m_system.parms().showTips != 0)
            postDelayedEvent(23);
    }
    m_fullyLoaded = true;
    m_session->setFullyLoaded(true);
}

void MainController::runSwitch()
{
    m_session->SwitchDataSet();
}

bool MainController::Form_QueryUnload()
{
    // Downloads are the only work that can be cut off; they arrive with the link capture.
    return true;
}

void MainController::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_session->dataLoaded()) {
        const frm1::Placement placement = m_window->placementTwips();
        if (!placement.minimised) {
            MainPlacement stored{placement.left, placement.top, placement.width, placement.height,
                                 placement.maximised};
            stored.storeIn(m_system.parms());
            const auto field = [](long long twips) {
                return static_cast<std::int16_t>(std::clamp<long long>(twips, 0, 32767));
            };
            m_system.parms().listBarShown = m_window->isListBarShown() ? -1 : 0;
            m_system.parms().listBarWidth = field(m_window->listBarWidthTwips());
            m_system.parms().treeWidth = field(m_window->treeWidthTwips());
            (void)m_system.WriteSystemParms(*m_port);
        }
        m_session->CloseForShutdown();
    }
    HelpViewer::instance().CloseHelp();
    emit finished();
}

void MainController::applyToolBarOptions()
{
    const OptionList& options = m_session->options();
    m_window->setToolBarShown(QStringLiteral("lrgTBar"), options.largeToolbar());
    m_window->setToolBarShown(QStringLiteral("smlTBar"), options.smallToolbar());
    m_window->setToolBarShown(QStringLiteral("barPower"), options.powerToolbar());
}

void MainController::ShowItem(long index)
{
    if (m_session->view() == frm1::kStylesView) {
        if (m_styles->tree().isValidIndex(static_cast<int>(index)))
            m_styles->SelectItem(static_cast<int>(index));
        return;
    }
    TreeList& tree = m_session->noteTree();
    if (!tree.isValidIndex(static_cast<int>(index)))
        return;
    m_notesTree->SelectItem(static_cast<int>(index));
    (void)m_styleDefaults->SetUpStyles();
    if (index == 0 || m_session->records().noteBuffer().number == 0)
        setLockPanel(false, 0);
    m_treeUi->showSelection();
}

std::string MainController::itemPath(int index) const
{
    const TreeList& tree = m_session->noteTree();
    std::string path;
    for (int at = index; at >= 0; at = tree.parent(at))
        path = path.empty() ? tree.item(at).text : tree.item(at).text + "\\" + path;
    return path;
}

void MainController::onFileChosen(const QString& key)
{
    TreeList& files = m_session->fileList();
    const int index = files.findData(key.toStdString());
    if (index < 0)
        return;
    files.setCurrentIndex(index);
    m_notesTree->SwitchTrees(index);
    m_treeUi->showSelection();
}

void MainController::onCommand(const QString& tool)
{
    if (MainCommands::handledByWindow(tool))
        return;
    if (tool == QLatin1String("btnAbout")) {
        frmStart about(m_window.get());
        about.InitAbout();
        ModalCount::Scope modal;
        about.exec();
    } else if (tool == QLatin1String("btnHelpTips")) {
        showTipOfTheDay();
    } else if (tool == QLatin1String("btnHelpF1") || tool == QLatin1String("btnHelpSrch")) {
        HelpViewer::instance().ShowHelpContents();
    } else if (tool == QLatin1String("btnHelpKeys")) {
        HelpViewer::instance().ShowHelpTopic(200);
    } else if (tool.compare(QLatin1String("btnHelpHelp"), Qt::CaseInsensitive) == 0) {
        HelpViewer::instance().ShowHelpOnHelp();
    } else if (tool == QLatin1String("btnBackup")) {
        const int answer =
            m_port->showMessage("Warning - the Backup can not be run while Norvo! is running. \r\n"
                                "If you continue, Norvo! will be shut down and then restarted \r\n"
                                "after the backup is complete -- Proceed with the backup?",
                                MsgCode::YesNoInformation, "Norvo!");
        if (answer == Answer::Yes) {
            const QString program = m_options.backupProgram.isEmpty()
                                        ? BackupReminderPrompt::defaultProgram()
                                        : m_options.backupProgram;
            QProcess::startDetached(program, {QStringLiteral("/R/A")});
        }
    } else if (runEditorCommand(tool)) {
        return;
    } else if (tool == QLatin1String("btnEncrypt")) {
        // Encrypts the shown note, or un-encrypts it when it is encrypted.
        if (m_session->view() == frm1::kNotesView)
            (void)m_encryption->DecryptNote(m_session->noteTree());
    } else if (tool == QLatin1String("mnuSwStyles")) {
        TreeList& files = m_session->fileList();
        if (m_session->view() == frm1::kNotesView) {
            files.setCurrentIndex(1);
            m_notesTree->SwitchTrees(1);
        } else {
            onFileChosen(q(m_session->currentFileKey()));
        }
    } else if (m_session->view() == frm1::kNotesView) {
        runTreeCommand(tool);
    }
}

void MainController::runTreeCommand(const QString& tool)
{
    NotesTree& notes = *m_notesTree;
    if (tool == QLatin1String("btnNewNote")) {
        (void)notes.NewNote(0);
    } else if (tool == QLatin1String("btnNewFldr")) {
        (void)notes.NewFolder(0);
    } else if (tool == QLatin1String("btnDelete")) {
        if (m_treeUi->labelEditing() && !notes.creationPending())
            m_treeUi->cancelLabelEdit();
        notes.DeleteItem();
    } else if (tool == QLatin1String("btnCancel")) {
        if (m_treeUi->labelEditing())
            m_treeUi->cancelLabelEdit();
        else
            notes.CancelEdit();
    } else if (tool == QLatin1String("btnBack") || tool == QLatin1String("btnFwd")) {
        if (m_treeUi->labelEditing())
            m_treeUi->commitLabelEdit();
        notes.HistoryStep(tool == QLatin1String("btnFwd"));
    } else if (tool == QLatin1String("mnuChgName")) {
        (void)notes.RenameFile();
    } else {
        return;
    }
    m_treeUi->showSelection();
}

void MainController::onStatusPanelClicked(int panel)
{
    if (panel == NrvStatBar::LockPanel) {
        LockPanelClick();
    } else if (panel == NrvStatBar::MessagePanel) {
        // The reminder panel: the note's reminder, when one may be set now.
        if (m_window->isToolEnabled(QStringLiteral("btnReminder")))
            onCommand(QStringLiteral("btnReminder"));
        else
            beep();
    } else if (panel == NrvStatBar::BrowserPanel) {
        // The chosen browser, from its stored path (field 15 is indexed by browser number).
        const SystemParms& parms = m_system.parms();
        const QString path = parms.browser > 0
                                 ? q(UnescapeDelims(GetField1(parms.browserPaths, parms.browser)))
                                 : QString();
        if (path.isEmpty() || !QProcess::startDetached(path, {}))
            beep();
    }
}

void MainController::LockPanelClick()
{
    if (m_session->view() == frm1::kNotesView && m_session->dataLoaded())
        m_encryption->lockPanelClicked(m_session->noteTree());
}

void MainController::showTipOfTheDay()
{
    frmTips tips(m_system, *m_port, m_window.get());
    tips.ShowTips();
}

void MainController::handOffReceived(const QString& line)
{
    for (std::string& path : DroppedFileList(line.toStdString()))
        m_pendingFiles.push_back(std::move(path));
    postDelayedEvent(7);
}

void MainController::openNextPendingFile()
{
    if (m_pendingFiles.empty() || !m_openFile)
        return;
    const std::string path = m_pendingFiles.front();
    m_pendingFiles.pop_front();
    (void)m_openFile(path);
    if (!m_pendingFiles.empty())
        postDelayedEvent(7);
}

void MainController::raiseWindow()
{
    frm1& w = *m_window;
    if (w.isMinimized())
        w.showNormal();
    if (!w.isVisible())
        w.show();
    w.raise();
    w.activateWindow();
}

void MainController::postDelayedEvent(int code)
{
    QTimer::singleShot(0, this, [this, code] { runDelayedEvent(code); });
}

void MainController::runDelayedEvent(int code)
{
    switch (code) {
    case 7:
        openNextPendingFile();
        break;
    case 8:
        m_session->ShowStats();
        break;
    case 11: {
        const int current = m_session->noteTree().currentIndex();
        if (current >= 0)
            ShowItem(current);
        break;
    }
    case 23:
        showTipOfTheDay();
        break;
    default:
        break;
    }
}

// ---- SessionView --------------------------------------------------------------------------

void MainController::setBusy(bool busy)
{
    if (busy) {
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0 && --m_busyDepth == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void MainController::beep()
{
    QApplication::beep();
}

void MainController::applyDataLoaded(bool loaded, bool writable)
{
    m_window->setDataLoaded(loaded, writable);
}

void MainController::setCaption(const std::string& caption)
{
    m_window->showCaption(q(caption));
}

void MainController::clearEditor()
{
    m_window->noteEditor()->NoNotes();
}

void MainController::showView(int view)
{
    m_window->showView(view);
    const bool styles = view == frm1::kStylesView;
    m_window->noteEditor()->setStylesView(styles);
    if (!m_styles)
        return;
    if (styles)
        m_styles->SetToStyles();
    else
        m_styles->SetToNotes(false, m_window->allowSpeller());
}

void MainController::showFileSelector(const std::string& text, int picture)
{
    m_window->setCurrentFileName(q(text));
    // An icon of the file's own, else the picture of a file without one.
    m_window->setCurrentFileIcon(picture >= kIconPictureOffset ? m_pictures->picture(picture, false)
                                                               : QIcon());
}

void MainController::setDeleteFileEnabled(bool enabled)
{
    m_window->setToolEnabled(QStringLiteral("mnuDeleteFile"), enabled);
}

void MainController::setStatusText(const std::string& text)
{
    m_window->setPanelText(NrvStatBar::StatusPanel, q(text));
}

void MainController::setDataSetPanel(const std::string& text)
{
    m_window->setPanelText(NrvStatBar::DataSetPanel, q(text));
}

void MainController::setDateLine(const std::string& text)
{
    m_window->noteEditor()->setDateLine(q(text));
}

void MainController::setReminderPanel(const std::string& text, bool iconVisible)
{
    m_window->setPanelText(NrvStatBar::MessagePanel, q(text));
    m_window->statBar()->setPanelIconVisible(NrvStatBar::MessagePanel, iconVisible);
}

void MainController::setToolEnabled(const std::string& name, bool enabled)
{
    if (!m_treeUi->setMenuItemEnabled(name, enabled))
        m_window->setToolEnabled(q(name), enabled);
}

long MainController::chooseStyle(bool folderMode, long preselected)
{
    // The chooser's modes for the style of this one folder or note.
    return pickStyle(folderMode ? 7 : 4, preselected);
}

long MainController::pickStyle(int mode, long preselected)
{
    if (m_options.styleChooser)
        return m_options.styleChooser(mode, preselected);
    frmStySel chooser(m_session->records(), m_window.get());
    chooser.initStySel(m_session->styleTree(), preselected, mode);
    {
        ModalCount::Scope modal;
        chooser.exec();
    }
    return chooser.answer().toLong();
}

void MainController::showIconPicker()
{
    m_treeUi->ShowIconPicker();
}

void MainController::focusTree()
{
    m_window->noteTreeView()->setFocus();
}

void MainController::modalStarted()
{
    ModalCount::raise();
}

void MainController::modalEnded()
{
    ModalCount::lower();
}

// ---- NoteEncryptionView -------------------------------------------------------------------

void MainController::setLockPanel(bool visible, int picture)
{
    NrvStatBar* bar = m_window->statBar();
    if (visible) {
        const bool locked = picture == NoteEncryption::kLockedPicture;
        QIcon icon = QIcon::fromTheme(locked ? QStringLiteral("object-locked")
                                             : QStringLiteral("object-unlocked"));
        if (icon.isNull())
            icon = QApplication::style()->standardIcon(locked ? QStyle::SP_MessageBoxWarning
                                                              : QStyle::SP_DialogApplyButton);
        bar->setPanelIcon(NrvStatBar::LockPanel, icon);
    }
    bar->setPanelIconVisible(NrvStatBar::LockPanel, visible);
    bar->SetPanelVisible(NrvStatBar::LockPanel, visible);
}

} // namespace norvo
