// Pictures of the note editor for looking at by eye: a note with every section kind, a long
// wrapped section and links, once with a text section being edited (its frame showing) and once
// with a label being edited. Run under a real display (scripts/editor-screenshots.sh starts
// Xvfb at two scale factors); writes <dir>/<prefix>-editing.png and <dir>/<prefix>-label.png.

#include "noteeditor/ui/NoteEditor.h"
#include "noteeditor/ui/SectionTextBox.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <vector>

using namespace norvo;

namespace {

std::vector<NoteSection> sampleNote()
{
    return {
        {1, "", "Quarterly planning with the Berlin office"},
        {0, "Contact:", "Anna Müller, head of operations"},
        {0, "Phone:", "ph#+49-30-5550-1234 (office)\r\nph#+49-170-5550-987 (mobile)"},
        {0, "E-mail:", "anna.mueller@example.org"},
        {0, "Web site:", "https://www.example.com/planning/2024/quarterly-review/agenda.html"},
        {1, "",
         "The meeting went through the delivery schedule for the third quarter. Both teams "
         "agreed that the invoice run moves to the first Monday of the month, and that the "
         "draft contract for the new customer is reviewed before the end of next week. Open "
         "questions are collected in the shared folder file:///srv/shared/planning/open.txt "
         "and discussed on Friday.\r\n\tIndented after a tab: the budget numbers are final."},
        {2, "  n", "Send the summary to the team"},
        {2, "  n", "Book the room for the follow-up, see www.example.net/rooms"},
        {3, "      1.", "Check the quarterly numbers"},
        {3, "      2.", "Prepare the agenda and send it round a day before the meeting"},
        {3, "      3.", "Ask for feedback"},
        {0, "Remarks:", "Nothing else for now."},
    };
}

bool save(QWidget& widget, const QString& path)
{
    QApplication::processEvents();
    const QPixmap picture = widget.grab();
    if (!picture.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s (%dx%d)\n", qPrintable(path), picture.width(), picture.height());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR PREFIX\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(dir.path()))
        return 1;

    NoteEditor editor;
    editor.setWindowTitle(QStringLiteral("Note editor"));
    editor.resize(640, 560);
    editor.setDateLine(QStringLiteral("Created 15/03/2024 10:15    Modified 18/03/2024 09:02"));
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return 1;
    editor.BuildNote(sampleNote(), true);

    // A text section being edited, the caret inside it.
    editor.focusSection(6);
    QTextCursor cursor = editor.liveBox()->textCursor();
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::MoveAnchor, 5);
    editor.liveBox()->setTextCursor(cursor);
    if (!save(editor, dir.filePath(prefix + QStringLiteral("-editing.png"))))
        return 1;

    // A label being edited.
    editor.RefreshBox();
    editor.editLabel(5);
    if (!save(editor, dir.filePath(prefix + QStringLiteral("-label.png"))))
        return 1;
    return 0;
}
