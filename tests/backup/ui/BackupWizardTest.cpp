// The backup and restore wizards driven page by page as a person would, with a small
// installation on disk: the pages offer what the installation holds, refuse to go on while
// Norvo runs, and the finish pages make and restore a real archive.
#include "backup/ui/NRestFrm1.h"
#include "backup/ui/NRestFrm2.h"
#include "backup/ui/NbkFrm1.h"
#include "backup/ui/RunningNorvo.h"
#include "settings/PrivateIni.h"
#include "settings/SystemParmsFile.h"
#include "support/ScriptedUserPort.h"
#include "support/TempDir.h"
#include "text/StoredText.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace norvo;
using norvo::test::TempDir;
namespace fs = std::filesystem;

namespace {

// A fixed clock at 09:00, so the archive name and the restore page's heading ("… @ 09:00 AM") are
// predictable. tm_wday stays 0, which is Sunday.
std::tm day()
{
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 13;
    when.tm_hour = 9;
    return when;
}

// A program directory with data sets "Work" (inside, "L"), "Gone" (missing, "R") and "Lent"
// (attached, "A"), a Downloads folder and no Scanned Items folder.
struct Home
{
    Home()
    {
        appDir = dir.file("app");
        dir.write("app/Work/Nrv00001", "tree of Work");
        dir.write("app/Work/NrvParms.Dir", "parms of Work");
        dir.write("app/NorvoDownLoads/page.html", "<html/>");
        // LastBackupLocn points at the target folder, so page three offers it and the archive
        // lands there.
        dir.write("app/Norvo.ini", "[Backup]\nLastBackupLocn=" + dir.file("target") + "\n");
        fs::create_directories(dir.file("target"));
        SystemParmsFile system(appDir);
        fs::create_directories(appDir + "/SysData");
        SystemParms& parms = system.parms();
        // Nested PutField1 calls fill fields 1 to 3 of each list, so Work, Gone and Lent are data
        // sets 1, 2 and 3. Gone's path does not exist, which is why page one shows it in red.
        parms.dataSetPaths = PutField1(PutField1(PutField1("", 1, "/Work"), 2, "/nowhere/Gone"), 3,
                                       dir.file("Lent"));
        parms.dataSetNames = PutField1(PutField1(PutField1("", 1, "Work"), 2, "Gone"), 3, "Lent");
        parms.dataSetKinds = PutField1(PutField1(PutField1("", 1, "L"), 2, "R"), 3, "A");
        // The folder named here is never created, so the second extras checkbox on page two stays
        // disabled.
        parms.options = PutField1("", 30, dir.file("NoScans"));
        EXPECT_TRUE(parms.writeFile(system.path()).ok);
    }

    NbkFrm1::Options backupOptions(bool running = false)
    {
        NbkFrm1::Options options;
        options.appDir = appDir;
        options.port = &port;
        // Reports the captured flag. closeNorvo counts its calls and always claims success, so a
        // test can see whether a close was requested.
        options.isNorvoRunning = [running] { return running; };
        options.closeNorvo = [this] {
            ++closeRequests;
            return true;
        };
        options.now = day;
        options.tempBase = dir.file("");
        return options;
    }

    // The name the first backup of the fixed day gets in the target folder.
    std::string archive() const { return dir.file("target/NorvoBackup2026-12-13.zip"); }

    TempDir dir;
    std::string appDir;
    ScriptedUserPort port;
    int closeRequests = 0;
};

} // namespace

TEST(BackupWizard, PagesOfferTheInstallationsFoldersAndEnableTheirButtons)
{
    Home home;
    NbkFrm1 wizard(home.backupOptions());
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral(" Norvo Data Backup Utility"));
    EXPECT_FALSE(wizard.cmdBack()->isEnabled());
    EXPECT_FALSE(wizard.cmdFinish()->isEnabled());

    // Page 0 is the opening page; each next() moves one page when its checks pass.
    wizard.next();
    ASSERT_EQ(wizard.page(), 1);
    QListWidget* list = wizard.tlInput();
    ASSERT_EQ(list->count(), 3); // the attached data set is not offered
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("\\SysData\tSystem Data"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("\\Work\tWork"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("\\Gone\tGone"));
    EXPECT_EQ(list->item(2)->foreground().color(), QColor(Qt::red));
    EXPECT_FALSE(wizard.lblMissing()->isHidden());

    // Toggling SysData is refused with a message and the item stays checked. Toggling the missing
    // set only beeps. Toggling Work twice leaves it checked again for the backup.
    wizard.toggleItem(0);
    EXPECT_EQ(home.port.messages().back(), "The \\SysData folder is always saved");
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    wizard.toggleItem(2);
    EXPECT_EQ(home.port.beeps(), 1);
    wizard.toggleItem(1);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    wizard.toggleItem(1);

    wizard.next();
    EXPECT_TRUE(wizard.chkExtras(0)->isEnabled());
    // The Downloads folder is offered with its full path and a trailing "/".
    EXPECT_EQ(wizard.lblExtras(0)->text().toStdString(), home.appDir + "/NorvoDownLoads/");
    EXPECT_FALSE(wizard.chkExtras(1)->isEnabled());
    EXPECT_EQ(wizard.lblExtras(1)->text(), QStringLiteral("Folder Not Available"));
    wizard.chkExtras(0)->setChecked(true);

    wizard.next();
    EXPECT_EQ(wizard.txtSaveLocn()->text().toStdString(), home.dir.file("target"));
    wizard.next();
    ASSERT_EQ(wizard.page(), 4);
    // Page 4 is the last page: Finish is enabled, Next is not, and the box about an existing
    // archive stays hidden because none exists yet.
    EXPECT_EQ(wizard.txtBackName()->text().toStdString(), home.archive());
    EXPECT_TRUE(wizard.fraExists()->isHidden());
    EXPECT_TRUE(wizard.cmdFinish()->isEnabled());
    EXPECT_FALSE(wizard.cmdNext()->isEnabled());

    wizard.finish();
    EXPECT_EQ(home.port.messages().back(), "Backup is complete");
    EXPECT_TRUE(fs::exists(home.archive()));

    // A second backup on the same day asks what to do with the first; keeping is the default.
    NbkFrm1 again(home.backupOptions());
    for (int i = 0; i < 4; ++i)
        again.next();
    EXPECT_FALSE(again.fraExists()->isHidden());
    // The second rename choice, which keeps the earlier archive, is preselected. Finishing with it
    // moves the first archive to the "000" name.
    EXPECT_TRUE(again.optRename(1)->isChecked());
    again.finish();
    EXPECT_TRUE(fs::exists(home.dir.file("target/NorvoBackup2026-12-13000.zip")));
}

TEST(BackupWizard, ARunningNorvoStopsTheWizardUnlessItMayBeClosed)
{
    Home home;
    NbkFrm1 refused(home.backupOptions(true));
    refused.next();
    // While Norvo runs, next() stays on page 0, shows the message and asks for no close.
    EXPECT_EQ(refused.page(), 0);
    EXPECT_EQ(home.port.messages().back(), "Please exit Norvo! before continuing with the Backup");
    EXPECT_EQ(home.closeRequests, 0);

    NbkFrm1::Options options = home.backupOptions(true);
    options.closeRunning = true;
    NbkFrm1 closing(options);
    // With closeRunning set, one close request is made and the wizard moves on. isNorvoRunning
    // still reports true at that point, so the page advances on the close succeeding alone.
    closing.next();
    EXPECT_EQ(closing.page(), 1);
    EXPECT_EQ(home.closeRequests, 1);
}

TEST(BackupWizard, AMissingTargetFolderIsOfferedForCreationAndARefusalStaysOnPageThree)
{
    Home home;
    // The ini now points at a folder that does not exist. The fourth next() asks to create it, and
    // the port's default answer leaves the wizard on page three.
    home.dir.write("app/Norvo.ini",
                   "[Backup]\nLastBackupLocn=" + home.dir.file("new/place") + "\n");
    NbkFrm1 wizard(home.backupOptions());
    for (int i = 0; i < 4; ++i)
        wizard.next();
    EXPECT_EQ(wizard.page(), 3);
    EXPECT_EQ(home.port.messages().back(),
              "Folder '" + home.dir.file("new/place") + "' does not exist - Create it?");
    // The scripted Yes answers the question the next next() asks, which creates the folder and
    // reaches page four.
    home.port.answerMessage(Answer::Yes);
    wizard.next();
    EXPECT_EQ(wizard.page(), 4);
    EXPECT_TRUE(fs::is_directory(home.dir.file("new/place")));
}

TEST(RestoreWizard, ListsTheArchivesFoldersAndRestoresTheCheckedOnes)
{
    Home home;
    {
        // A full backup with the Downloads extra checked. Work is then deleted, so only the
        // restore can bring its tree back.
        NbkFrm1 wizard(home.backupOptions());
        for (int i = 0; i < 2; ++i)
            wizard.next();
        wizard.chkExtras(0)->setChecked(true);
        for (int i = 0; i < 2; ++i)
            wizard.next();
        wizard.finish();
        ASSERT_EQ(home.port.messages().back(), "Backup is complete");
    }
    fs::remove_all(home.appDir + "/Work");
    // Clears the backup's messages, so the final check sees only the restore's.
    home.port.clear();

    NRestFrm1::Options options;
    options.appDir = home.appDir;
    options.port = &home.port;
    options.isNorvoRunning = [] { return false; };
    NRestFrm1 wizard(options);
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("  Norvo! Data Restore Utility"));
    wizard.next();
    EXPECT_EQ(wizard.txtBackupLocn()->text().toStdString(), home.archive());
    wizard.next();
    ASSERT_EQ(wizard.page(), 2);
    // The heading is the manifest's first line, timed from day().
    EXPECT_EQ(wizard.heading()->text(),
              QStringLiteral("Norvo! Backup started: Sun Dec 13, 2026 @ 09:00 AM"));
    QListWidget* list = wizard.tlInput();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("\\Work\tWork"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Downloads Folder"));
    // SysData is unchecked, so only Work and the Downloads folder are restored.
    list->item(0)->setCheckState(Qt::Unchecked);
    wizard.next();
    wizard.finish();
    EXPECT_EQ(home.port.messages(), std::vector<std::string>{"Restore Completed"});
    EXPECT_EQ(TempDir::read(home.appDir + "/Work/Nrv00001"), "tree of Work");
}

TEST(RestoreWizard, ARunningNorvoOrAMissingArchiveKeepsTheWizardBack)
{
    Home home;
    bool running = true;
    NRestFrm1::Options options;
    options.appDir = home.appDir;
    options.port = &home.port;
    options.isNorvoRunning = [&running] { return running; };
    NRestFrm1 wizard(options);
    // With Norvo running, next() stays on page 0.
    wizard.next();
    EXPECT_EQ(wizard.page(), 0);
    EXPECT_EQ(home.port.messages().back(), "Please exit Norvo! before proceeding");

    running = false;
    wizard.next();
    home.port.answerMessage(4); // Retry
    // Norvo.ini holds no LastBackupName, so the offered archive is NorvoBackup.zip in the target
    // folder. It is not found, and the scripted answer keeps the wizard on page one.
    wizard.next();
    EXPECT_EQ(wizard.page(), 1);
    EXPECT_EQ(home.port.messages().back(), home.dir.file("target/NorvoBackup.zip") + " Not Found");
}

TEST(RestoreWizard, TheMissingFolderDialogAnswersSkipTheProgramDirectoryOrAChosenFolder)
{
    ScriptedUserPort port;
    NRestFrm2 dialog(QStringLiteral("/gone"), QStringLiteral("\\Notes"), QStringLiteral("/app"),
                     port);
    // The dialog starts with OK disabled until a choice is made. Choice 0 answers an empty string,
    // choice 1 answers the program directory, and choice 2 needs a folder from the browse button
    // first.
    EXPECT_EQ(dialog.txtNotFnd()->text(), QStringLiteral("/gone << used for [ \\Notes ]"));
    EXPECT_FALSE(dialog.cmdOK()->isEnabled());
    dialog.optDo(0)->setChecked(true);
    EXPECT_TRUE(dialog.cmdOK()->isEnabled());
    EXPECT_EQ(dialog.answer(), QString());
    dialog.optDo(1)->setChecked(true);
    EXPECT_EQ(dialog.answer(), QStringLiteral("/app"));
    dialog.optDo(2)->setChecked(true);
    EXPECT_FALSE(dialog.cmdOK()->isEnabled());
    port.answerFolder("/elsewhere");
    dialog.cmdBrwse()->click();
    EXPECT_TRUE(dialog.cmdOK()->isEnabled());
    EXPECT_EQ(dialog.answer(), QStringLiteral("/elsewhere"));
}

TEST(RunningNorvo, ACloseRequestIsAnsweredAndTheEndIsAwaited)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0700);
    const RunningNorvo running(QString::fromStdString(dir.path().string()));
    EXPECT_FALSE(running.isRunning());

    // Stands in for the running copy: answers "ok" to "close" and then stops listening.
    QLocalServer server;
    // Listening on the same server name makes this test look like a running copy.
    ASSERT_TRUE(server.listen(running.serverName()));
    QByteArray received;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, [&, socket] {
            received += socket->readAll();
            if (received == "close\n") {
                socket->write("ok\n");
                socket->flush();
                // Closing the server after answering is what later lets waitUntilEnded return
                // true.
                server.close();
            }
        });
    });
    std::atomic<int> answer = -1;
    // requestClose blocks for up to 3000 ms, so it runs on its own thread while this thread
    // processes events for the server. answer is atomic because both threads use it.
    std::thread asker([&] { answer = running.requestClose(3000) ? 1 : 0; });
    const QDeadlineTimer deadline(5000);
    // The loop stops once the asker has answered, or after 5 seconds.
    while (answer < 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    asker.join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(received, QByteArray("close\n"));
    EXPECT_TRUE(running.waitUntilEnded(2000));
}
