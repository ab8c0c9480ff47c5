#pragma once
// The note pane: the shown note (or style) as a stack of sections. Every section is painted as
// text with its links underlined; only the section being edited is a live box, so a note of
// hundreds of sections stays cheap to open, scroll and type in. The stack's geometry and the
// structural edits live in SectionStack; this widget measures, paints and handles the user.
//
// A note is opened with only the sections in and near the view measured; the others carry
// estimated heights that an idle pass replaces a few at a time. Typing reads the live section's
// lines from the box's own layout, and its text goes back to the stack only when asked for.

#include "noteeditor/SectionStack.h"
#include "noteeditor/ui/SectionLabelBox.h"
#include "noteeditor/ui/SectionTextLayout.h"
#include "platform/PrivateTempFolder.h"
#include "spelling/SpellCheckRun.h"

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;

namespace norvo {

class NotePane;
class SectionFrame;
class SectionTextBox;
class WordExpansion;

class NoteEditor : public QWidget, public SpellTarget
{
    Q_OBJECT

public:
    explicit NoteEditor(QWidget* parent = nullptr);
    ~NoteEditor() override;

    // Text font (name, bold, italic; the size is the pane's) and label font (size 9).
    void ApplyNoteFonts(const QFont& textFont, const QFont& labelFont);

    // ---- Content ----------------------------------------------------------------------------
    // Shows these sections from the top (BuildNote); `editable` false shows them read-only.
    void BuildNote(const std::vector<NoteSection>& sections, bool editable);
    // No sections, no shadow, no scrolling.
    void NoNotes();
    // The sections as they now stand, the live box's text included.
    std::vector<NoteSection> sections() const;
    int sectionCount() const override { return m_stack.count(); }
    // CheckTitle of section 1.
    std::string title() const;
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    bool editable() const { return m_editable; }
    // In the styles view the label of a labelled section is edited in place.
    void setStylesView(bool styles) { m_stylesView = styles; }
    void setDateLine(const QString& line);
    QString dateLine() const;
    // A line above the sections that says what the pane cannot show and offers the way to it
    // (a locked note: "This note is encrypted — Unlock…"); `link` is the part that acts
    // (noticeLinkActivated). An empty text hides it; showing other content hides it too.
    void setNotice(const QString& text, const QString& link);
    QString notice() const;
    QLabel* noticeLabel() const { return m_notice; }

    // ---- Sections -----------------------------------------------------------------------------
    // Adds a section of `kind` (0-3) at the end, or inserts it at the current section when the
    // insert mode is set, and gives it the focus. False when there is nothing to add to.
    bool NewSection(int kind);
    // "Copy Section Above": a new section of the current (or last) section's kind.
    bool CopySection();
    // "Insert Section" (true) or "Add Section" (false) for the next NewSection.
    void setInsertMode(bool insert) { m_insertMode = insert; }
    // Puts `text` into section i as if typed (a dropped text becoming a new note).
    void setSectionText(int i, const QString& text);
    // Removes the current section, after confirmDeleteSection unless the caller asked already.
    bool DeleteSection(bool ask = true);
    // Ctrl+Up / Ctrl+Down on the current section; beeps at either end.
    bool DoMoveSection(bool up);
    int currentSection() const { return m_current; }
    int clickedSection() const { return m_clicked; }
    // Makes section i live with the caret at its start, text selected when asked.
    void focusSection(int i, bool selectAll = false);
    // Starts editing section i's label (a labelled section); from then on, until the note is
    // saved or shown again, the label is a stop of the keyboard route.
    void editLabel(int i);
    // The keyboard route through the note: each section's label (while it takes part in
    // tabbing) and text in order. Tab and Shift+Tab step along it from the box with the focus;
    // past either end the focus goes back to the tree (leaveToTree).
    void tabFrom(bool forward);
    // Tab from the tree: section 1's text (forward) or the last section's. False when the note
    // has no sections.
    bool tabInto(bool forward);
    // Whether section i's label is a stop of the keyboard route.
    bool labelTakesTab(int i) const;
    // Turns the live box back into painted text.
    void RefreshBox();
    // After a save: no section current, the note scrolled to its top and painted again.
    void showFromTop();
    QString NoteAsText();

    // ---- Spell check (SpellTarget): byte positions of the stored text
    // -----------------------------
    std::string sectionText(int section) const override;
    void showSection(int section) override { focusSection(section + 1); }
    void selectRange(int section, std::size_t start, std::size_t length) override;
    void replaceSectionText(int section, const std::string& text) override;

    // ---- Pop-up menus and insertions ----------------------------------------------------------
    // The box the section menu works on: the label box when it had the focus as the menu was
    // asked for, else the text box.
    bool labelTargeted() const { return m_menuOnLabel && m_labelSection > 0; }
    QString targetSelection() const;
    bool targetCanUndo() const;
    void undoInTarget();
    void cutFromTarget();
    // Puts the selection on the clipboard as plain text, non-breaking spaces as blanks.
    void copyFromTarget();
    // Replaces the target's selection with `text` as the user's own edit, showing the current
    // section's box (or the clicked section's) first. False when nothing can take it.
    bool insertIntoTarget(const QString& text);
    void selectAllInTarget();
    // Turns the blanks of the text box's selection into non-breaking spaces, so that a file name
    // chosen by selecting it is painted as one link word from then on.
    void selectionAsOneWord();
    // The clicked section becomes the current one when none is (before Delete Section).
    void makeClickedCurrent();
    // Asks for the section menu from the keyboard, at the current section's caret.
    void requestMenuFromKeyboard();

    // ---- Scrolling ----------------------------------------------------------------------------
    void page(bool down);
    const SectionStack& stack() const { return m_stack; }

    // ---- Hooks the main window fills ------------------------------------------------------------
    std::function<void()> beep = [] {};
    // "Remove This Section?" when option 46 asks for it; true goes on.
    std::function<bool()> confirmDeleteSection = [] { return true; };
    // Saves a modified note before a drag starts; false stops the drag.
    std::function<bool()> prepareDragOut = [] { return true; };
    // The dragged note's file could not be written under its title.
    std::function<void()> dragFileFailed = [] {};
    std::function<QString()> dateText;
    std::function<QString()> timeText;
    void setWordExpansion(const WordExpansion* expansion) { m_expansion = expansion; }

    // ---- For tests and benchmarks
    // -----------------------------------------------------------------
    SectionTextBox* liveBox() const { return m_box; }
    QLineEdit* labelBox() const { return m_labelBox; }
    QWidget* pane() const;
    QScrollBar* scrollBar() const { return m_scrollBar; }
    // The link parts drawn by the last paint, in pane pixels.
    const std::vector<LinkHit>& linkHits() const { return m_linkHits; }
    // Pixels of a twips value on this screen.
    qreal px(int twips) const { return twips / m_tpp; }
    int twips(qreal px) const { return static_cast<int>(px * m_tpp); }
    // The painted layout of section i (measured at its width).
    const SectionTextLayout* layoutOf(int i) const;
    // Sections still sized by an estimate (the idle pass measures them).
    bool measuring() const { return m_stack.nextEstimated() != 0; }
    // Measures every estimated section now, keeping the view still.
    void measureAll();

signals:
    // The first change after a load or a save (MarkModified).
    void modified();
    void linkActivated(const QString& link);
    // A right click (or the menu key) on the pane: `link` is the link word under the pointer.
    // The clicked section is set before.
    void menuRequested(const QPoint& globalPos, bool keyboard, const QString& link);
    void currentSectionChanged(int section);
    // The keyboard route left the note: the tree is to take the focus.
    void leaveToTree();
    void noticeLinkActivated();
    void textDropped(const QString& text);
    void filesDropped(const QStringList& paths);

private:
    friend class NotePane;
    class Measurer;
    // Where labels start, in twips from the pane's left edge.
    static constexpr int kLabelX = 120;

    void MeasureFonts();
    void layoutPane();
    void syncScrollBar();
    void placeLive();
    // After the view moved or the stack changed: measures what is now in view, then updates
    // the scroll bar, the live box and the pane, and lets the idle pass go on.
    void showView();
    void measureSomeWhileIdle();
    // The live box's text into the stack, when typing changed it; true when it did.
    bool commitLive();
    // Section i's stored text, the live box's included.
    std::string textOf(int i) const;
    // Text widths in whole pixels: the live box and the painted layouts wrap at the same one.
    qreal widthPx(int twips) const { return std::round(px(twips)); }
    void MarkModified();
    void doShadow(int i);
    void clrShadow();
    void onBoxChanged();
    void onBoxKeyTyped(QChar typed);
    void ensureCaretVisible();
    void commitLabel();
    void activateAt(const QPointF& point);
    void requestMenuAt(const QPointF& point, const QPoint& globalPos);
    void requestMenuInBox(const QPoint& boxPos, const QPoint& globalPos, bool keyboard);
    void paintPane(QPainter& painter, const QRect& clip);
    void startDragOut();
    bool ScrollSectionIntoView(int i);
    // Down on a section's last line (1) or Up on its first (-1): the next section's text from
    // its start, or the previous one's from its end.
    bool stepOut(int direction);
    // Into section i from the route: its label when that takes part in tabbing, else its text.
    void enterSection(int i);
    void leaveNote();

    std::unique_ptr<Measurer> m_measurer;
    SectionStack m_stack;
    NotePane* m_pane = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QLabel* m_dates = nullptr;
    QLabel* m_notice = nullptr;
    SectionTextBox* m_box = nullptr;
    SectionLabelBox* m_labelBox = nullptr;
    SectionFrame* m_frame = nullptr;
    SectionFrame* m_labelFrame = nullptr;
    QFont m_textFont;
    QFont m_labelFont;
    QFont m_bulletFont;
    const WordExpansion* m_expansion = nullptr;
    std::vector<LinkHit> m_linkHits;
    qreal m_tpp = 15;
    int m_live = 0; // the section whose text is in the box
    int m_labelSection = 0;
    int m_current = 0; // the section with the shadow frame
    int m_clicked = 0;
    bool m_modified = false;
    bool m_editable = false;
    bool m_stylesView = false;
    bool m_insertMode = false;
    bool m_menuOnLabel = false;
    bool m_replacing = false;
    bool m_suppressScroll = false;
    bool m_liveChanged = false; // the box's text is newer than the stack's
    QTimer* m_idleMeasure = nullptr;
    // Where a note dragged out as a file is written, for the length of the drag.
    PrivateTempFolder m_dragFolder;
};

} // namespace norvo
