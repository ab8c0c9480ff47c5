/*
 * Drives the style chooser frmStySel and the prStyles properties dialog through their Qt widgets,
 * which are found by object name, against a data set built on disk. StyleData writes two style
 * records into the record store and a style tree file. It then opens the data set through a
 * DataSetSession, whose records and style tree feed each chooser. Several tests reuse one chooser
 * across initStySel calls, so the expectations need each call to reset the caption, the mark and
 * the preview left by the one before. prStyles is tested alone, with a counting beeper in place of
 * a sound.
 */
#include "session/DataSetSession.h"
#include "store/RecordStore.h"
#include "styles/StyleCatalog.h"
#include "styles/ui/frmStySel.h"
#include "styles/ui/prStyles.h"
#include "support/DataSetFixture.h"
#include "support/FakeWindow.h"
#include "support/ScriptedUserPort.h"
#include "text/StoredText.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace norvo {
namespace {

using test::DataSetFixture;

// A data set whose styles are -104 "Standard Notes" (one labelled section), 200 "Contact"
// (labelled, bullets, free text with a long text) and 300 "Gone" (in the tree, no record).
struct StyleData
{
    StyleData()
    {
        {
            RecordStore store;
            EXPECT_EQ(store.VmxOpen(fx.dataSetPath + "/Nrv", RecordStore::kOpenUpdate,
                                    kDefaultStorePassword),
                      kStoreOk);
            NoteRecord plain;
            plain.number = -104;
            plain.fileKey = kStyleFileKey;
            plain.sectionCount = 1;
            plain.setSectionLabel(1, "Title:");
            NoteRecord contact;
            contact.number = 200;
            contact.fileKey = kStyleFileKey;
            contact.sectionCount = 3;
            // Section kinds: the preview test expects kind 0 to keep its label and text, kind 2 to
            // show as a bullet, and kind 1 to drop its label, so "ignored" never appears.
            contact.setSectionKind(1, 0);
            contact.setSectionLabel(1, "Name:");
            contact.setSectionText(1, "Ann");
            contact.setSectionKind(2, 2);
            contact.setSectionLabel(2, "l");
            contact.setSectionText(2, "one");
            contact.setSectionKind(3, 1);
            contact.setSectionLabel(3, "ignored");
            // Forty characters, so the preview's cut to its first 34 can be seen.
            contact.setSectionText(3, "0123456789012345678901234567890123456789");
            for (const NoteRecord& r : {plain, contact})
                EXPECT_EQ(store.VmxPut(r.key(), r.toStoreRecord()), kStoreOk);
        }
        // Rows follow the order of addChild: row 0 is the root, then 1 Contact, 2 Gone and 3
        // Standard Notes. The tests click and select by these rows.
        TreeList styles;
        styles.addItem(" Styles");
        styles.setValue(styles.addChild(0, "Contact"), 200);
        // 300 has no record in the store, which is how the chooser is tested on a style it cannot
        // preview.
        styles.setValue(styles.addChild(0, "Gone"), 300);
        const int standard = styles.addChild(0, "Standard Notes");
        styles.setValue(standard, -104);
        styles.setBold(standard, true);
        EXPECT_TRUE(styles.save(fx.dataSetPath + "/Nrv00000").ok);
        session = std::make_unique<DataSetSession>(port, fx.system, view);
        // The session must switch to the fixture's current data set before records() or
        // styleTree() are used below.
        EXPECT_TRUE(session->SwitchDataSet());
    }

    // Members are destroyed in reverse order, so the session goes before the view, the port and fx
    // it was built from.
    DataSetFixture fx;
    ScriptedUserPort port;
    test::FakeWindow view;
    std::unique_ptr<DataSetSession> session;
};

TEST(frmStySel, EveryModeHasItsCaption)
{
    StyleData data;
    const char* captions[] = {
        "Select the Style to be used as the DEFAULT Style for new NOTES in this FOLDER",
        "Select the Style to be used as the DEFAULT Style for new NOTES in this FILE",
        "Select the Style to be used as the DEFAULT Style for FOLDERS in this FILE",
        "Select the Style to be used for THIS Note",
        "Select The Style to be used for FOLDERS while importing bookmarks",
        "Select The Style to be used for NOTES while importing bookmarks",
        "Select the Style to be used for THIS Folder",
        "Select the Style to be used for NOTES in this Import",
        "Select the Style to be used for FOLDERS in the inport File",
    };
    frmStySel chooser(data.session->records());
    // Modes run from 1 to 9 and pick captions[mode - 1]; the streamed mode names the failing one.
    for (int mode = 1; mode <= 9; ++mode) {
        chooser.initStySel(data.session->styleTree(), -104, mode);
        EXPECT_EQ(chooser.windowTitle(), QString::fromLatin1(captions[mode - 1])) << mode;
    }
}

TEST(frmStySel, ThePreselectedStyleIsMarkedAndPreviewed)
{
    StyleData data;
    frmStySel chooser(data.session->records());
    chooser.initStySel(data.session->styleTree(), 200, 2);
    auto* list = chooser.findChild<QListWidget*>("tlStyles");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 4); // the root and three styles
    EXPECT_EQ(chooser.markedId(), 200);
    // Only the marked row carries an icon: row 1 is Contact, id 200.
    EXPECT_FALSE(list->item(1)->icon().isNull());
    // Row 3, Standard Notes, is bold because the tree set it so, not because of the mark.
    EXPECT_TRUE(list->item(3)->font().bold());
    const QList<frmStySel::PreviewEntry>& preview = chooser.preview();
    ASSERT_EQ(preview.size(), 3);
    EXPECT_EQ(preview[0].label, "Name:");
    EXPECT_EQ(preview[0].text, "Ann");
    EXPECT_TRUE(preview[1].bullet);
    EXPECT_EQ(preview[2].label, ""); // free text has no label
    // Free text shows only its first 34 of 40 characters.
    EXPECT_EQ(preview[2].text, "0123456789012345678901234567890123");

    // A click moves the mark; a style without a record previews nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    // Row 2 is Gone, so the mark follows the click rather than the preselection.
    EXPECT_EQ(chooser.markedId(), 300);
    EXPECT_TRUE(list->item(1)->icon().isNull());
    EXPECT_TRUE(chooser.preview().isEmpty());

    // A style that is not there marks the root.
    chooser.initStySel(data.session->styleTree(), 999, 1);
    EXPECT_EQ(list->currentRow(), 0);
    // The root was given no value, so markedId reads 0.
    EXPECT_EQ(chooser.markedId(), 0);
}

TEST(frmStySel, OkAndDoubleClickAnswerTheIdCancelAnswersNothing)
{
    StyleData data;
    {
        frmStySel chooser(data.session->records());
        chooser.initStySel(data.session->styleTree(), 200, 4);
        chooser.show();
        auto* list = chooser.findChild<QListWidget*>("tlStyles");
        // Row 3 replaces the preselected 200, so the answer shows that the current row at OK is
        // what counts.
        list->setCurrentRow(3);
        chooser.findChild<QPushButton*>("cmdOK")->click();
        EXPECT_EQ(chooser.result(), QDialog::Accepted);
        // answer() gives the id as text, with its minus sign kept.
        EXPECT_EQ(chooser.answer(), "-104");
    }
    {
        frmStySel chooser(data.session->records());
        chooser.initStySel(data.session->styleTree(), -104, 4);
        chooser.show();
        auto* list = chooser.findChild<QListWidget*>("tlStyles");
        // A double click follows a first click on the same item.
        const QPoint at = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        // Double clicking row 1 answers without OK being pressed.
        EXPECT_EQ(chooser.answer(), "200");
    }
    {
        frmStySel chooser(data.session->records());
        chooser.initStySel(data.session->styleTree(), 200, 4);
        chooser.show();
        chooser.findChild<QPushButton*>("cmdCancel")->click();
        EXPECT_EQ(chooser.result(), QDialog::Rejected);
        // Cancel leaves the answer empty rather than giving the preselected id.
        EXPECT_TRUE(chooser.answer().isEmpty());
    }
}

TEST(prStyles, DigitsOnlyAndNoSectionBeyondTheStyle)
{
    prStyles dialog;
    int beeps = 0;
    // Each refused key or refused OK calls the beeper, so beeps counts refusals.
    dialog.setBeeper([&] { ++beeps; });
    dialog.load(LinkParameterValues("", 3), 3);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Style Properties");
    // Box 4 starts at 3, a value set by load.
    EXPECT_EQ(dialog.box(4)->text(), "3");

    QLineEdit* box = dialog.box(1);
    box->clear();
    // 'a' and '-' are each refused with a beep; only the digit 4 reaches the box.
    QTest::keyClicks(box, "a4-");
    EXPECT_EQ(box->text(), "4");
    EXPECT_EQ(beeps, 2);

    // 4 is beyond three sections: refused, the first box gets the focus.
    dialog.box(3)->setFocus();
    // Focus is put on box 3 first, so that its move to box 0 can be seen.
    dialog.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_EQ(beeps, 3);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.box(0));

    box->setText("2");
    dialog.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Box 1 holds the typed 2, and the other boxes keep their loaded values: 1 in box 0 and 3 in
    // boxes 2 to 4.
    EXPECT_EQ(dialog.values(), (LinkParameters{1, 2, 3, 3, 3}));
}

} // namespace
} // namespace norvo
